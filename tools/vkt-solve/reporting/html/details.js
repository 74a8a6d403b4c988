'use strict';

// The details panel of the selected activity: its times (and dates), its
// float figures when the solve computed them, and its relations, each of
// which selects the activity at its other end.
function renderDetails(panel, schedule, type, row) {
  panel.replaceChildren();
  const add = (parent, tag, text, className) => {
    const element = document.createElement(tag);
    if (text !== undefined) element.textContent = text;
    if (className) element.className = className;
    parent.appendChild(element);
    return element;
  };
  const calendar = schedule.calendar;
  const withDate = (time) => {
    const number = formatNumber(time);
    const date = calendar && time !== null ? calendar.dateText(time) : null;
    return date ? `${number} (${date})` : number;
  };

  add(panel, 'h2', schedule.names[row]);
  const facts = add(panel, 'dl', undefined, 'facts');
  const fact = (term, value) => {
    add(facts, 'dt', term);
    return add(facts, 'dd', value);
  };
  fact('Id', schedule.ids[row]).className = 'activity-id';
  const span = schedule.span(type, row);
  fact('Start', withDate(span ? span.start : null));
  fact('End', withDate(span ? span.end : null));
  fact('Duration', span ? formatNumber(span.end - span.start) : '–');

  if (schedule.hasFloat(type)) {
    fact('Late start', withDate(schedule.floatFigure(type, 'lateStart', row)));
    fact('Late end', withDate(schedule.floatFigure(type, 'lateEnd', row)));
    fact('Total float', formatNumber(schedule.floatFigure(type, 'totalFloat', row)));
    fact('Free float', formatNumber(schedule.floatFigure(type, 'freeFloat', row)));
    const critical = schedule.floatFigure(type, 'critical', row);
    fact('Critical', critical === null ? '–' : critical ? 'yes' : 'no');
  }
  if (schedule.risk) {
    fact('Criticality', percentText(schedule.risk.criticality[row]));
    const sensitivity = schedule.risk.sensitivity[row];
    fact('Sensitivity', Number.isNaN(sensitivity) ? '–' : formatNumber(Math.round(sensitivity * 1000) / 1000));
  }

  const notes = [];
  if (schedule.isCollapsed(row)) notes.push('Collapsed: solved as one activity; its children are spread over its span.');
  if (schedule.isFake(row)) notes.push('Fake activity added by a what-if edit.');
  if (schedule.inLoop(row)) notes.push('Part of the endless loop of the failed solve.');
  for (const note of notes) add(panel, 'p', note, 'note');

  const parent = schedule.parent[row];
  if (parent >= 0) {
    const line = add(panel, 'p', 'Parent: ', 'parent');
    const link = add(line, 'button', schedule.names[parent], 'goto');
    link.type = 'button';
    link.dataset.goto = String(parent);
  }

  const incoming = [];
  const outgoing = [];
  for (const index of schedule.relationsOf[row] ?? []) {
    const relation = schedule.relation(index);
    if (relation.to === row) incoming.push(relation);
    if (relation.from === row) outgoing.push(relation);
  }
  const list = (title, relations, otherEnd) => {
    if (relations.length === 0) return;
    add(panel, 'h3', `${title} (${relations.length})`);
    const items = add(panel, 'ul', undefined, 'relations');
    for (const relation of relations) {
      const other = otherEnd(relation);
      const item = add(items, 'li', undefined, `relation ${relation.kind}`);
      const link = add(item, 'button', schedule.names[other], 'goto');
      link.type = 'button';
      link.dataset.goto = String(other);
      link.title = schedule.ids[other];
      add(item, 'span', ` ${relation.kind}, lag ${modeText(relation)}`, 'relation-kind');
    }
  };
  list('Predecessors', incoming, (relation) => relation.from);
  list('Successors', outgoing, (relation) => relation.to);
}
