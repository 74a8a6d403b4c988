'use strict';

// The relation kinds and delay modes as the data writes them.
const RelationKinds = ['precedence', 'start-start', 'end-end', 'delay'];
const ActivityFlags = { collapsed: 1, fake: 2, loop: 4 };

// The schedule of the report: the activity tree (in depth-first pre-order,
// the root first, so that a subtree is a run of rows), its relations, the
// times of every solved type, and which groups are folded.
class Schedule {
  constructor(data) {
    const activities = data.activities;
    this.title = data.title;
    this.warning = data.warning;
    this.statusTime = data.statusTime;
    this.deadline = data.deadline;
    this.paper = data.paper;
    this.calendar = data.calendar
      ? new ScheduleCalendar(data.calendar.originMinutes, data.calendar.minutesPerUnit)
      : null;
    this.ids = activities.id;
    this.names = activities.name;
    this.count = this.ids.length;
    this.parent = Int32Array.from(activities.parent);
    this.flags = Uint8Array.from(activities.flags);
    this.timeTypes = data.timeTypes;
    this.relations = data.relations;
    this.relationCount = this.relations.from.length;

    // depth and the end of each subtree's run of rows
    this.depth = new Int32Array(this.count);
    this.subtreeEnd = new Int32Array(this.count);
    for (let row = 0; row < this.count; row++) {
      const parent = this.parent[row];
      this.depth[row] = parent < 0 ? 0 : this.depth[parent] + 1;
      this.subtreeEnd[row] = row + 1;
    }
    for (let row = this.count - 1; row > 0; row--) {
      const parent = this.parent[row];
      if (parent >= 0 && this.subtreeEnd[row] > this.subtreeEnd[parent]) this.subtreeEnd[parent] = this.subtreeEnd[row];
    }

    this.rowOfId = new Map();
    for (let row = 0; row < this.count; row++) {
      if (!this.rowOfId.has(this.ids[row])) this.rowOfId.set(this.ids[row], row);
    }

    // the relations of each activity, both ways
    this.relationsOf = Array.from({ length: this.count }, () => null);
    for (let index = 0; index < this.relationCount; index++) {
      for (const row of [this.relations.from[index], this.relations.to[index]]) {
        (this.relationsOf[row] ??= []).push(index);
      }
    }

    // The order of siblings among the shown rows: null for the model's, or
    // a comparison of two rows.
    this.siblingOrder = null;
    this.outlineNumbers = null;

    // Collapsed activities start folded, as the model shows them.
    this.folded = new Uint8Array(this.count);
    for (let row = 0; row < this.count; row++) {
      if (this.flags[row] & ActivityFlags.collapsed) this.folded[row] = 1;
    }
    this.refreshVisible();
  }

  hasChildren(row) { return this.subtreeEnd[row] > row + 1; }
  isCollapsed(row) { return (this.flags[row] & ActivityFlags.collapsed) !== 0; }
  isFake(row) { return (this.flags[row] & ActivityFlags.fake) !== 0; }
  inLoop(row) { return (this.flags[row] & ActivityFlags.loop) !== 0; }

  // The rows shown, in order, skipping the subtrees of folded groups, and
  // the place of each row among them (-1 when hidden).
  refreshVisible() {
    const visible = [];
    this.visibleIndex = new Int32Array(this.count).fill(-1);
    if (this.siblingOrder === null) {
      for (let row = 0; row < this.count;) {
        this.visibleIndex[row] = visible.length;
        visible.push(row);
        row = this.folded[row] && this.hasChildren(row) ? this.subtreeEnd[row] : row + 1;
      }
    } else {
      // depth first with a stack of its own, so that a deep tree cannot overflow
      const pending = [];
      for (let row = 0; row < this.count; row = this.subtreeEnd[row]) pending.push(row);
      pending.reverse();
      while (pending.length > 0) {
        const row = pending.pop();
        this.visibleIndex[row] = visible.length;
        visible.push(row);
        if (this.folded[row]) continue;
        const children = this.sortedChildren(row);
        for (let index = children.length - 1; index >= 0; index--) pending.push(children[index]);
      }
    }
    this.visible = Int32Array.from(visible);
  }

  // The children of `row` in the sibling order.
  sortedChildren(row) {
    const children = [];
    for (let child = row + 1; child < this.subtreeEnd[row]; child = this.subtreeEnd[child]) children.push(child);
    return children.sort(this.siblingOrder);
  }

  // Orders the siblings by `compare` (two rows), or as the model does for null.
  setSiblingOrder(compare) {
    this.siblingOrder = compare;
    this.refreshVisible();
  }

  // "0" for the root, "2.1" for the first child of its second child.
  outlineNumber(row) {
    if (this.outlineNumbers === null) {
      const numbers = new Array(this.count);
      const childCount = new Int32Array(this.count);
      for (let index = 0; index < this.count; index++) {
        const parent = this.parent[index];
        if (parent < 0) {
          numbers[index] = '0';
          continue;
        }
        childCount[parent] += 1;
        numbers[index] = this.parent[parent] < 0 ? String(childCount[parent]) : `${numbers[parent]}.${childCount[parent]}`;
      }
      this.outlineNumbers = numbers;
    }
    return this.outlineNumbers[row];
  }

  setFolded(row, folded) {
    if (!this.hasChildren(row) || (this.folded[row] === 1) === folded) return false;
    this.folded[row] = folded ? 1 : 0;
    this.refreshVisible();
    return true;
  }

  // Unfolds every group above `row`, so that it is shown; true when one was folded.
  reveal(row) {
    let changed = false;
    for (let parent = this.parent[row]; parent >= 0; parent = this.parent[parent]) {
      if (this.folded[parent]) {
        this.folded[parent] = 0;
        changed = true;
      }
    }
    if (changed) this.refreshVisible();
    return changed;
  }

  // The shown row that stands for `row`: itself, or its nearest shown ancestor.
  shownRowOf(row) {
    while (row >= 0 && this.visibleIndex[row] < 0) row = this.parent[row];
    return row;
  }

  // The start and end of `row` in time type `type` (an index), or null.
  span(type, row) {
    const times = this.timeTypes[type];
    const start = times.start[row];
    const end = times.end[row];
    if (start === null || end === null || !Number.isFinite(start) || !Number.isFinite(end)) return null;
    return start <= end ? { start, end } : { start: end, end: start };
  }

  // The earliest start and latest end of time type `type`, or null.
  extent(type) {
    this.extents ??= new Map();
    if (!this.extents.has(type)) this.extents.set(type, this.computeExtent(type));
    return this.extents.get(type);
  }

  computeExtent(type) {
    let first = Infinity;
    let last = -Infinity;
    const times = this.timeTypes[type];
    for (let row = 0; row < this.count; row++) {
      const start = times.start[row];
      const end = times.end[row];
      if (start === null || end === null || !Number.isFinite(start) || !Number.isFinite(end)) continue;
      first = Math.min(first, start, end);
      last = Math.max(last, start, end);
    }
    return first <= last ? { first, last } : null;
  }

  // The span a chart shows of time type `type`: its extent, reaching out to
  // the deadline; null when nothing has times.
  frame(type) {
    const extent = this.extent(type);
    if (extent === null || this.deadline === null || this.deadline === undefined) return extent;
    return { first: Math.min(extent.first, this.deadline), last: Math.max(extent.last, this.deadline) };
  }

  // The float figure `name` ("lateStart", ..., "critical") of `row`, or null.
  floatFigure(type, name, row) {
    const column = this.timeTypes[type][name];
    if (!column) return null;
    const value = column[row];
    return value === undefined ? null : value;
  }

  hasFloat(type) { return Array.isArray(this.timeTypes[type].totalFloat); }
  isCritical(type, row) { return this.floatFigure(type, 'critical', row) === true; }

  // The relation at `index`: rows, kind name, delay and mode.
  relation(index) {
    const relations = this.relations;
    return {
      from: relations.from[index],
      to: relations.to[index],
      kind: RelationKinds[relations.kind[index]] ?? 'precedence',
      delay: relations.delay[index],
      mode: relations.mode[index],
    };
  }

  // The rows whose id or name holds `text` (ignoring case), an exact id first.
  search(text) {
    const needle = text.trim().toLowerCase();
    if (needle === '') return [];
    const exact = this.rowOfId.get(text.trim());
    const found = exact === undefined ? [] : [exact];
    for (let row = 0; row < this.count; row++) {
      if (row === exact) continue;
      if (this.ids[row].toLowerCase().includes(needle) || this.names[row].toLowerCase().includes(needle)) found.push(row);
    }
    return found;
  }
}

// The text of a relation's lag: "≥ 7", "≤ 6" (between 0 and 6), "= 6".
function lagText(relation) {
  if (relation.kind === 'precedence') return '≥ 0';
  const delay = formatNumber(relation.delay);
  if (relation.mode === null || relation.mode === undefined) return `${delay} (mode not known)`;
  if (relation.mode === 0) return `≥ ${delay}`;
  if (relation.mode === 1) return `≤ ${delay}`;
  return `= ${delay}`;
}

// The delay mode in words.
function modeText(relation) {
  if (relation.kind === 'precedence') return 'at least 0';
  if (relation.mode === null || relation.mode === undefined) return 'mode not known';
  const delay = formatNumber(relation.delay);
  if (relation.mode === 0) return `at least ${delay}`;
  if (relation.mode === 1) return `between 0 and ${delay}`;
  return `exactly ${delay}`;
}

// The class that draws a relation's delay mode.
function modeClass(relation) {
  if (relation.kind === 'precedence' || relation.mode === 0) return 'at-least';
  if (relation.mode === null || relation.mode === undefined) return 'unknown-mode';
  return relation.mode === 1 ? 'within' : 'exactly';
}

// A number as short as it reads back: 12, 0.5, 1e-5.
function formatNumber(value) {
  if (value === null || value === undefined || !Number.isFinite(value)) return '–';
  return String(Object.is(value, -0) ? 0 : value);
}
