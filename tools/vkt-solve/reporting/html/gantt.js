'use strict';

const rowHeight = 24;
// Rows drawn above and below the screen, so that a fast scroll shows no gap.
const overscanRows = 12;
const indentPerLevel = 14;
const deepestIndentedLevel = 20;

// The Gantt chart: the shown rows of the activity tree, drawn only where
// they are on screen (a spacer gives the scroller its full height), their
// bars on the time scale, the axis, the grid and the links.
class GanttView {
  constructor(schedule, elements, onSelect) {
    this.schedule = schedule;
    this.elements = elements;
    this.onSelect = onSelect;
    this.scale = new TimeScale();
    this.type = 0;
    this.selected = -1;
    this.hovered = -1;
    this.showCritical = true;
    this.showAllLinks = false;
    this.criticalLinks = [];
    // the grid's columns (keys of GridColumns), the sort, and the bar labels
    this.columns = defaultColumns(schedule);
    this.sortKey = null;
    this.labelMode = 'name';
    // the time of the status line, or null for none
    this.statusTime = null;
    this.overview = null;
    // the drawn row elements by row, and elements free for reuse
    this.drawn = new Map();
    this.spare = [];
    this.version = 0;
    this.axisKey = '';
    this.window = { first: 0, last: 0 };
    this.links = new LinkLayer(elements.links);
    this.pending = false;
    this.nameWidth = 0;
    this.listen();
  }

  // Shows time type `type` (an index), keeping the zoom.
  setType(type) {
    this.type = type;
    this.criticalLinks = [];
    const schedule = this.schedule;
    if (schedule.hasFloat(type)) {
      for (let index = 0; index < schedule.relationCount; index++) {
        if (schedule.isCritical(type, schedule.relations.from[index]) && schedule.isCritical(type, schedule.relations.to[index])) {
          this.criticalLinks.push(index);
        }
      }
    }
    this.invalidate();
  }

  // Fits the whole schedule of the shown type into the width.
  fit() {
    this.measure();
    const extent = this.schedule.frame(this.type);
    if (extent === null) this.scale.fit(0, 1);
    else this.scale.fit(extent.first, extent.last);
    this.invalidate();
  }

  zoom(factor) {
    this.scale.zoomAt(this.scale.width / 2, factor);
    this.invalidate();
  }

  // Shows `keys` as the grid's columns, in the order of GridColumns.
  setColumns(keys) {
    this.columns = GridColumns.map((column) => column.key).filter((key) => keys.includes(key));
    this.renderHeader();
    this.invalidate();
  }

  // Sorts the siblings by the column `key`, again for descending, a third
  // time back to the model's order.
  sortBy(key) {
    const column = columnOf(key);
    if (this.sortKey?.key === key && this.sortKey.descending) this.sortKey = null;
    else this.sortKey = { key, descending: this.sortKey?.key === key };
    const schedule = this.schedule;
    const sortKey = this.sortKey;
    schedule.setSiblingOrder(sortKey === null ? null : (first, second) => {
      const order = compareValues(column.sort(schedule, this.type, first), column.sort(schedule, this.type, second));
      return (sortKey.descending ? -order : order) || first - second;
    });
    this.renderHeader();
    this.invalidate();
  }

  // The column headers beside "Activity", each a button that sorts.
  renderHeader() {
    const header = this.elements.columnsHeader;
    header.replaceChildren();
    for (const key of this.columns) {
      const column = columnOf(key);
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'column-header';
      button.dataset.sort = key;
      button.style.width = `${column.width}px`;
      const arrow = this.sortKey?.key === key ? (this.sortKey.descending ? ' ▼' : ' ▲') : '';
      button.textContent = column.title + arrow;
      button.title = `Sort by ${column.title.toLowerCase()}`;
      header.appendChild(button);
    }
  }

  // Selects `row`, unfolding the groups above it and scrolling it into view.
  select(row, scroll = true) {
    if (row < 0 || row >= this.schedule.count) return;
    const unfolded = this.schedule.reveal(row);
    // Rows already drawn only change their mark, so that the elements under
    // the pointer stay the same between the two clicks of a double click.
    this.drawn.get(this.selected)?.classList.remove('selected');
    this.drawn.get(row)?.classList.add('selected');
    this.selected = row;
    let panned = false;
    if (scroll) {
      this.scrollToRow(row);
      panned = this.bringBarIntoView(row);
    }
    if (unfolded || panned) this.invalidate();
    else this.requestRender();
    this.onSelect(row);
  }

  // Scrolls so that `row` is on screen, in the middle when it was not.
  scrollToRow(row) {
    const viewport = this.elements.viewport;
    const top = this.schedule.visibleIndex[row] * rowHeight;
    if (top >= viewport.scrollTop && top + rowHeight <= viewport.scrollTop + viewport.clientHeight) return;
    this.updateSpacer();
    viewport.scrollTop = Math.max(0, top - viewport.clientHeight / 2);
  }

  // Pans the chart so that the bar of `row` is in view (its start when it is
  // wider than the chart); true when it moved.
  bringBarIntoView(row) {
    const span = this.schedule.span(this.type, row);
    if (span === null) return false;
    const scale = this.scale;
    const left = scale.x(span.start);
    const right = scale.x(span.end);
    if (left >= 0 && right <= scale.width) return false;
    const margin = scale.width * 0.05;
    if (right - left > scale.width - 2 * margin) scale.left = span.start - margin / scale.pixelsPerUnit;
    else scale.left = (span.start + span.end) / 2 - scale.width / 2 / scale.pixelsPerUnit;
    return true;
  }

  toggle(row) {
    if (!this.schedule.setFolded(row, !this.schedule.folded[row])) return;
    this.invalidate();
  }

  // Draws everything again at the next frame.
  invalidate() {
    this.version += 1;
    this.requestRender();
  }

  // Draws at the next frame; rows already drawn and unchanged are kept.
  requestRender() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.render();
    });
  }

  measure() {
    const viewport = this.elements.viewport;
    this.nameWidth = this.elements.axis.offsetLeft;
    this.scale.width = Math.max(50, viewport.clientWidth - this.nameWidth);
  }

  updateSpacer() {
    this.elements.spacer.style.height = `${this.schedule.visible.length * rowHeight}px`;
  }

  render() {
    this.measure();
    this.updateSpacer();
    const viewport = this.elements.viewport;
    const shown = this.schedule.visible;
    const first = Math.max(0, Math.floor(viewport.scrollTop / rowHeight) - overscanRows);
    const last = Math.min(shown.length, Math.ceil((viewport.scrollTop + viewport.clientHeight) / rowHeight) + overscanRows);
    this.window = { first, last };
    this.renderRows(first, last);
    this.renderAxis();
    this.renderLinks();
    this.overview?.draw();
  }

  // Keeps the elements of rows that stay on screen (moving them when the
  // rows above changed), frees those that left, and fills the new ones.
  renderRows(first, last) {
    const shown = this.schedule.visible;
    for (const [row, element] of this.drawn) {
      const place = this.schedule.visibleIndex[row];
      if (place >= first && place < last) continue;
      this.drawn.delete(row);
      element.hidden = true;
      this.spare.push(element);
    }
    for (let place = first; place < last; place++) {
      const row = shown[place];
      let element = this.drawn.get(row);
      if (element === undefined) {
        element = this.spare.pop();
        if (element === undefined) {
          element = document.createElement('div');
          this.elements.rows.appendChild(element);
        }
        this.drawn.set(row, element);
      } else if (element.version === this.version) {
        if (element.place !== place) this.place(element, place);
        continue;
      }
      element.hidden = false;
      element.version = this.version;
      this.fillRow(element, row);
      this.place(element, place);
    }
  }

  // Puts a row element at its place among the shown rows.
  place(element, place) {
    element.place = place;
    element.style.top = `${place * rowHeight}px`;
    element.classList.toggle('odd', place % 2 === 1);
  }

  // One row: the name with its fold toggle, and the bar with its float.
  fillRow(element, row) {
    const schedule = this.schedule;
    const span = schedule.span(this.type, row);
    const hasChildren = schedule.hasChildren(row);
    const critical = schedule.isCritical(this.type, row);
    let kind = 'untimed';
    if (span !== null) {
      if (span.end === span.start) kind = 'milestone';
      else if (schedule.isCollapsed(row)) kind = 'collapsed';
      else if (hasChildren) kind = 'summary';
      else kind = 'task';
    }
    let classes = `row ${kind}`;
    if (schedule.isFake(row)) classes += ' fake';
    if (schedule.isCollapsed(row)) classes += ' collapsed-activity';
    if (schedule.inLoop(row)) classes += ' in-loop';
    if (critical) classes += ' critical';
    if (row === this.selected) classes += ' selected';
    element.className = classes;
    element.dataset.activityId = schedule.ids[row];
    element.dataset.row = String(row);

    const indent = Math.min(schedule.depth[row], deepestIndentedLevel) * indentPerLevel;
    const folded = schedule.folded[row] === 1;
    const toggle = hasChildren
      ? `<button type="button" class="toggle" aria-expanded="${!folded}" aria-label="${folded ? 'Unfold' : 'Fold'}">${folded ? '▸' : '▾'}</button>`
      : '<span class="toggle-space"></span>';
    const marks = `${schedule.isCollapsed(row) ? '<span class="mark" title="collapsed: solved as one activity, its children spread over its span">collapsed</span>' : ''}${schedule.inLoop(row) ? '<span class="mark loop-mark" title="in the endless loop">loop</span>' : ''}`;
    const name = escapeMarkup(schedule.names[row]);
    let bar = '';
    if (span !== null) {
      const left = this.scale.x(span.start);
      const right = this.scale.x(span.end);
      if (kind === 'milestone') {
        bar = `<div class="bar milestone-bar" style="left:${(left - 6).toFixed(1)}px"></div>`;
      } else {
        bar = `<div class="bar ${kind}-bar" style="left:${left.toFixed(1)}px;width:${Math.max(2, right - left).toFixed(1)}px"></div>`;
      }
      // the total float, after the end, as the SVG chart draws it (a
      // summary's late end may lie further)
      const totalFloat = schedule.floatFigure(this.type, 'totalFloat', row);
      if (totalFloat !== null && totalFloat > 0 && Number.isFinite(span.end + totalFloat)) {
        const reach = this.scale.x(span.end + totalFloat);
        bar += `<div class="float-bar" style="left:${right.toFixed(1)}px;width:${Math.max(1, reach - right).toFixed(1)}px"></div>`;
      }
      // a milestone's diamond reaches 9 px either side of its time
      bar += kind === 'milestone' ? this.barLabel(row, kind, span, left - 9, left + 9) : this.barLabel(row, kind, span, left, right);
    }
    let cells = '';
    for (const key of this.columns) {
      const column = columnOf(key);
      cells += `<span class="cell" data-column="${key}" style="width:${column.width}px">${escapeMarkup(column.text(schedule, this.type, row))}</span>`;
    }
    element.title = `${schedule.names[row]} (${schedule.ids[row]})`;
    element.innerHTML = `<div class="name" style="padding-left:${indent + 4}px">${toggle}<span class="label">${name}</span>${marks}</div><div class="cells">${cells}</div><div class="track">${bar}</div>`;
  }

  // The label of a bar: inside it when it fits there, else beside it where
  // the chart has room, else none. Milestones show their date.
  barLabel(row, kind, span, left, right) {
    if (this.labelMode === 'none') return '';
    const schedule = this.schedule;
    let text;
    if (kind === 'milestone') text = timeText(schedule, span.start);
    else if (this.labelMode === 'dates') text = `${timeText(schedule, span.start)} – ${timeText(schedule, span.end)}`;
    else text = schedule.names[row];
    const width = textWidth(text);
    // beside a bar, clear of the stub and head of a link that leaves or enters it
    const gap = 4;
    const afterGap = linkStub + 3;
    const beforeGap = linkStub + 10;
    const chartWidth = this.scale.width;
    // the part of the bar on screen
    const shownLeft = Math.max(0, left);
    const shownRight = Math.min(chartWidth, right);
    let x;
    let place;
    if (kind === 'task' && shownRight - shownLeft >= width + 2 * gap) {
      x = shownLeft + gap;
      place = 'inside';
    } else if (right + afterGap >= 0 && right + afterGap + width <= chartWidth) {
      x = right + afterGap;
      place = 'after';
    } else if (left - beforeGap - width >= 0 && left <= chartWidth) {
      x = left - beforeGap - width;
      place = 'before';
    } else {
      return '';
    }
    return `<span class="bar-label ${place}" style="left:${x.toFixed(1)}px">${escapeMarkup(text)}</span>`;
  }

  // The two rows of the axis, the grid lines and the marks of the status
  // date, the plan's finish and the deadline, drawn again only when the
  // scale changed.
  renderAxis() {
    const key = `${this.scale.left} ${this.scale.pixelsPerUnit} ${this.scale.width} ${this.nameWidth} ${this.type}`;
    if (key === this.axisKey) return;
    this.axisKey = key;
    const rows = this.scale.axisRows(this.schedule.calendar);
    const width = this.scale.width;
    let grid = '';
    const cells = (list, row) => {
      let markup = '';
      for (const cell of list) {
        const left = Math.max(0, cell.x);
        const right = Math.min(width, cell.end);
        if (right <= left) continue;
        markup += `<span class="axis-cell" style="left:${left.toFixed(1)}px;width:${(right - left).toFixed(1)}px">${escapeMarkup(cell.label)}</span>`;
        if (cell.x >= 0) grid += `<span class="grid-line ${row}" style="left:${cell.x.toFixed(1)}px"></span>`;
      }
      return markup;
    };
    this.elements.axis.innerHTML = `<div class="axis-upper">${cells(rows.upper, 'upper')}</div><div class="axis-lower">${cells(rows.lower, 'lower')}</div>`;
    const mark = (time, kind, title) => {
      if (time === null || time === undefined || !Number.isFinite(time)) return;
      const x = this.scale.x(time);
      if (x < 0 || x > width) return;
      grid += `<span class="mark-line ${kind}" style="left:${x.toFixed(1)}px" title="${escapeMarkup(title)}"></span>`;
    };
    const schedule = this.schedule;
    const extent = schedule.extent(this.type);
    mark(extent?.last, 'finish-line', `Finish of the plan: ${timeText(schedule, extent?.last)}`);
    mark(schedule.deadline, 'deadline-line', `Deadline: ${timeText(schedule, schedule.deadline)}`);
    mark(this.statusTime, 'status-line', `Status date: ${timeText(schedule, this.statusTime)}`);
    this.elements.grid.style.left = `${this.nameWidth}px`;
    this.elements.grid.innerHTML = grid;
  }

  renderLinks() {
    const focus = [this.selected, this.hovered];
    let critical = this.showCritical ? this.criticalLinks : [];
    if (this.showAllLinks) {
      // every link that touches a row drawn
      const chosen = new Set(critical);
      const shown = this.schedule.visible;
      for (let place = this.window.first; place < this.window.last; place++) {
        const row = shown[place];
        for (const index of this.schedule.relationsOf[row] ?? []) chosen.add(index);
        // the links of the children folded into a shown row
        if (this.schedule.folded[row]) {
          for (let child = row + 1; child < this.schedule.subtreeEnd[row]; child++) {
            for (const index of this.schedule.relationsOf[child] ?? []) chosen.add(index);
          }
        }
      }
      critical = [...chosen];
    }
    this.elements.links.style.left = `${this.nameWidth}px`;
    this.elements.links.setAttribute('width', String(this.scale.width));
    this.links.draw(this.schedule, this.type, this.scale, this.window, rowHeight, focus, critical);
  }

  // The row under an event, or -1.
  rowOf(event) {
    const element = event.target.closest('.row');
    return element ? Number(element.dataset.row) : -1;
  }

  listen() {
    const viewport = this.elements.viewport;
    viewport.addEventListener('scroll', () => this.requestRender(), { passive: true });
    window.addEventListener('resize', () => this.invalidate());

    // A drag pans the chart. It ends at the release of the button: the
    // click that may follow is swallowed, and none may follow at all (the
    // element pressed on can be drawn again during the drag).
    let drag = null;
    let swallowClick = false;
    viewport.addEventListener('pointerdown', (event) => {
      if (event.button !== 0 || event.target.closest('.toggle')) return;
      drag = { x: event.clientX, moved: false, id: event.pointerId };
    });
    viewport.addEventListener('pointermove', (event) => {
      if (drag === null || event.pointerId !== drag.id) return;
      const delta = event.clientX - drag.x;
      if (!drag.moved && Math.abs(delta) < 4) return;
      if (!drag.moved) viewport.setPointerCapture(event.pointerId);
      drag.moved = true;
      drag.x = event.clientX;
      this.scale.pan(delta);
      this.invalidate();
    });
    const endDrag = (event) => {
      if (drag === null || event.pointerId !== drag.id) return;
      if (drag.moved) {
        viewport.releasePointerCapture(event.pointerId);
        // the click of this release comes in the same task, if at all
        swallowClick = true;
        setTimeout(() => { swallowClick = false; }, 0);
      }
      drag = null;
    };
    viewport.addEventListener('pointerup', endDrag);
    viewport.addEventListener('pointercancel', endDrag);

    viewport.addEventListener('click', (event) => {
      if (swallowClick) {
        swallowClick = false;
        return;
      }
      const row = this.rowOf(event);
      if (row < 0) return;
      if (event.target.closest('.toggle')) this.toggle(row);
      else this.select(row, false);
    });

    // A double click shows the activity's span across the width.
    viewport.addEventListener('dblclick', (event) => {
      const row = this.rowOf(event);
      const span = row < 0 || event.target.closest('.toggle') ? null : this.schedule.span(this.type, row);
      if (span === null) return;
      this.scale.fit(span.start, span.end);
      this.invalidate();
    });

    viewport.addEventListener('pointerover', (event) => {
      const row = this.rowOf(event);
      if (row === this.hovered) return;
      this.hovered = row;
      this.scheduleLinks();
    });
    viewport.addEventListener('pointerleave', () => {
      this.hovered = -1;
      this.scheduleLinks();
    });

    const wheel = (event, zoomWithoutKey) => {
      const x = event.clientX - viewport.getBoundingClientRect().left - this.nameWidth;
      if (event.ctrlKey || event.metaKey || zoomWithoutKey) {
        event.preventDefault();
        this.scale.zoomAt(x, Math.exp(-event.deltaY * 0.002));
        this.invalidate();
      } else if (event.shiftKey || Math.abs(event.deltaX) > Math.abs(event.deltaY)) {
        event.preventDefault();
        this.scale.pan(-(event.shiftKey ? event.deltaY || event.deltaX : event.deltaX));
        this.invalidate();
      }
    };
    viewport.addEventListener('wheel', (event) => wheel(event, false), { passive: false });
    this.elements.axis.addEventListener('wheel', (event) => wheel(event, true), { passive: false });

    viewport.addEventListener('keydown', (event) => this.key(event));
  }

  // Arrow keys move the selection and fold; Enter folds or unfolds.
  key(event) {
    const schedule = this.schedule;
    const row = this.selected;
    const place = row >= 0 ? schedule.visibleIndex[row] : -1;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      const next = Math.min(Math.max(place + (event.key === 'ArrowDown' ? 1 : -1), 0), schedule.visible.length - 1);
      this.select(schedule.visible[next]);
    } else if (event.key === 'ArrowLeft' && row >= 0) {
      if (schedule.hasChildren(row) && !schedule.folded[row]) this.toggle(row);
      else if (schedule.parent[row] >= 0) this.select(schedule.parent[row]);
    } else if (event.key === 'ArrowRight' && row >= 0) {
      if (schedule.folded[row]) this.toggle(row);
    } else if (event.key === 'Enter' && row >= 0) {
      this.toggle(row);
    } else {
      return;
    }
    event.preventDefault();
  }

  // Redraws the links alone at the next frame (hovering changes nothing else).
  scheduleLinks() {
    if (this.linksPending) return;
    this.linksPending = true;
    requestAnimationFrame(() => {
      this.linksPending = false;
      this.renderLinks();
    });
  }
}

// The width in pixels of `text` in the bars' label font: the canvas's
// measure, scaled once to what the page itself lays out (the canvas may
// resolve the font list to another face).
function textWidth(text) {
  if (!textWidth.context) {
    const sample = 'Building services 2027-04-11';
    const probe = document.createElement('span');
    probe.className = 'bar-label';
    probe.style.visibility = 'hidden';
    probe.textContent = sample;
    document.body.appendChild(probe);
    const laidOut = probe.getBoundingClientRect().width;
    const style = getComputedStyle(probe);
    probe.remove();
    textWidth.context = document.createElement('canvas').getContext('2d');
    textWidth.context.font = `${style.fontSize} ${style.fontFamily}`;
    const measured = textWidth.context.measureText(sample).width;
    textWidth.ratio = measured > 0 && laidOut > 0 ? laidOut / measured : 1;
  }
  return textWidth.context.measureText(text).width * textWidth.ratio;
}
