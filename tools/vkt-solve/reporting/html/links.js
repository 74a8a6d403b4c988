'use strict';

const svgNamespace = 'http://www.w3.org/2000/svg';
// The horizontal stub with which a link leaves or enters a bar.
const linkStub = 6;
const linkModes = ['at-least', 'within', 'exactly', 'unknown-mode'];

// Text safe inside markup.
function escapeMarkup(text) {
  return String(text).replace(/[&<>"']/g, (character) => `&#${character.charCodeAt(0)};`);
}

// The arrow heads, one per delay mode, in a plain and a critical colour:
// filled (at least the lag), open (between 0 and the lag), barred (exactly
// the lag), round (mode not known).
function linkMarkers() {
  const heads = {
    'at-least': '<path d="M0,0 L8,4 L0,8 z"/>',
    within: '<path d="M0.5,0.5 L7.5,4 L0.5,7.5 z" fill="#ffffff" stroke-width="1"/>',
    exactly: '<path d="M2,0 L8,4 L2,8 z"/><rect x="0" y="0" width="1.2" height="8"/>',
    'unknown-mode': '<circle cx="4" cy="4" r="3"/>',
  };
  let markup = '<defs>';
  for (const tone of ['plain', 'critical']) {
    const colour = tone === 'critical' ? '#c0392b' : '#3d4752';
    for (const mode of linkModes) {
      markup += `<marker id="head-${mode}-${tone}" viewBox="0 0 8 8" refX="8" refY="4" markerWidth="7" markerHeight="7" orient="auto" fill="${colour}" stroke="${colour}">${heads[mode]}</marker>`;
    }
  }
  return markup + '</defs>';
}

// The elbow path of a link: out of the predecessor's end (its start for a
// start-start link), into the successor's start (its end for an end-end
// link), through the gap beside the successor's row when the successor's
// point lies behind the predecessor's.
function linkPath(kind, from, to, fromY, toY, scale, rowHeight) {
  const leavesFromStart = kind === 'start-start';
  const entersAtEnd = kind === 'end-end';
  const fromX = scale.x(leavesFromStart ? from.start : from.end);
  const toX = scale.x(entersAtEnd ? to.end : to.start);
  const turnX = leavesFromStart ? fromX - linkStub : fromX + linkStub;
  const entryX = entersAtEnd ? toX + linkStub : toX - linkStub;
  const direct = entersAtEnd ? turnX >= entryX : turnX <= entryX;
  let path = `M${fromX.toFixed(1)},${fromY} H${turnX.toFixed(1)}`;
  if (!direct) {
    const gapY = toY > fromY ? toY - rowHeight / 2 : toY + rowHeight / 2;
    path += ` V${gapY} H${entryX.toFixed(1)}`;
  }
  return { path: `${path} V${toY} H${toX.toFixed(1)}`, labelX: entersAtEnd ? toX + linkStub + 2 : toX - linkStub - 2, labelY: toY - 5, anchor: entersAtEnd ? 'start' : 'end' };
}

// The links drawn over the chart: those of the focused activities and, when
// asked, those between critical activities. Only links that reach into the
// rows on screen are drawn.
class LinkLayer {
  constructor(svg) {
    this.svg = svg;
    this.markers = linkMarkers();
    this.content = null;
  }

  // `window` is { first, last, top } in shown rows; `focus` the rows whose
  // links are drawn whatever their place; `critical` relation indices.
  draw(schedule, type, scale, window, rowHeight, focus, critical) {
    const chosen = new Map();
    for (const row of focus) {
      if (row === null || row < 0) continue;
      for (const index of schedule.relationsOf[row] ?? []) chosen.set(index, true);
    }
    for (const index of critical) if (!chosen.has(index)) chosen.set(index, false);

    let markup = this.markers;
    let labels = '';
    for (const [index, focused] of chosen) {
      const relation = schedule.relation(index);
      const fromRow = schedule.shownRowOf(relation.from);
      const toRow = schedule.shownRowOf(relation.to);
      if (fromRow < 0 || toRow < 0 || fromRow === toRow) continue;
      const fromPlace = schedule.visibleIndex[fromRow];
      const toPlace = schedule.visibleIndex[toRow];
      if (!focused && (Math.max(fromPlace, toPlace) < window.first || Math.min(fromPlace, toPlace) >= window.last)) continue;
      const from = schedule.span(type, relation.from);
      const to = schedule.span(type, relation.to);
      if (from === null || to === null) continue;

      const fromY = (fromPlace - window.first) * rowHeight + rowHeight / 2;
      const toY = (toPlace - window.first) * rowHeight + rowHeight / 2;
      const shape = linkPath(relation.kind, from, to, fromY, toY, scale, rowHeight);
      const isCritical = schedule.isCritical(type, relation.from) && schedule.isCritical(type, relation.to);
      const tone = isCritical ? 'critical' : 'plain';
      const mode = modeClass(relation);
      const lag = lagText(relation);
      const tip = `${schedule.names[relation.from]} → ${schedule.names[relation.to]}: ${relation.kind}, lag ${modeText(relation)}`;
      const classes = `link ${relation.kind} ${mode}${isCritical ? ' critical' : ''}${focused ? ' focused' : ''}`;
      markup += `<path class="${classes}" data-from="${escapeMarkup(schedule.ids[relation.from])}" data-to="${escapeMarkup(schedule.ids[relation.to])}" d="${shape.path}" marker-end="url(#head-${mode}-${tone})"><title>${escapeMarkup(tip)}</title></path>`;
      if (focused && relation.kind !== 'precedence') {
        labels += `<text class="lag ${relation.kind}" x="${shape.labelX.toFixed(1)}" y="${shape.labelY}" text-anchor="${shape.anchor}">${escapeMarkup(lag)}</text>`;
      }
    }
    // An empty layer stays as it is: scrolling a plan without links costs nothing here.
    const content = chosen.size === 0 ? '' : markup + labels;
    if (content !== this.content) {
      this.svg.innerHTML = content;
      this.content = content;
    }
    this.svg.style.top = `${window.first * rowHeight}px`;
    this.svg.setAttribute('height', String(Math.max(1, (window.last - window.first) * rowHeight)));
  }
}
