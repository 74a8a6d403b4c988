'use strict';

// The columns of the grid beside the activity names: what each shows of a
// row in a time type, as text and as the value it sorts by. Dates stand in
// for the times when the plan has a start date.
const GridColumns = [
  { key: 'outline', title: 'Outline', width: 64, text: (schedule, type, row) => schedule.outlineNumber(row), sort: (schedule, type, row) => row },
  { key: 'id', title: 'Id', width: 90, text: (schedule, type, row) => schedule.ids[row], sort: (schedule, type, row) => schedule.ids[row] },
  { key: 'start', title: 'Start', width: 92, text: (schedule, type, row) => timeText(schedule, schedule.span(type, row)?.start), sort: (schedule, type, row) => schedule.span(type, row)?.start },
  { key: 'finish', title: 'Finish', width: 92, text: (schedule, type, row) => timeText(schedule, schedule.span(type, row)?.end), sort: (schedule, type, row) => schedule.span(type, row)?.end },
  { key: 'duration', title: 'Duration', width: 64, text: (schedule, type, row) => formatNumber(durationOf(schedule, type, row)), sort: durationOf },
  { key: 'totalFloat', title: 'Total float', width: 70, float: true, text: (schedule, type, row) => formatNumber(schedule.floatFigure(type, 'totalFloat', row)), sort: (schedule, type, row) => schedule.floatFigure(type, 'totalFloat', row) },
  { key: 'criticality', title: 'Criticality', width: 74, risk: true, text: (schedule, type, row) => percentText(schedule.risk?.criticality[row]), sort: (schedule, type, row) => schedule.risk?.criticality[row] },
  { key: 'freeFloat', title: 'Free float', width: 70, float: true, text: (schedule, type, row) => formatNumber(schedule.floatFigure(type, 'freeFloat', row)), sort: (schedule, type, row) => schedule.floatFigure(type, 'freeFloat', row) },
];

function durationOf(schedule, type, row) {
  const span = schedule.span(type, row);
  return span === null ? null : span.end - span.start;
}

// A time as its date when the plan has one, else as its number.
function timeText(schedule, time) {
  if (time === undefined || time === null) return '–';
  const date = schedule.calendar ? schedule.calendar.dateText(time) : null;
  return date ?? formatNumber(time);
}

function columnOf(key) { return GridColumns.find((column) => column.key === key); }

// The columns shown when the page opens: the times, the float when the
// solve computed it, and the criticality index of a risk run.
function defaultColumns(schedule) {
  const anyFloat = schedule.timeTypes.some((solved, index) => schedule.hasFloat(index));
  return ['start', 'finish', 'duration', ...(anyFloat ? ['totalFloat'] : []), ...(schedule.risk ? ['criticality'] : [])];
}

// Orders values for a sort: numbers and texts ascending, missing ones last.
function compareValues(first, second) {
  const firstMissing = first === null || first === undefined || Number.isNaN(first);
  const secondMissing = second === null || second === undefined || Number.isNaN(second);
  if (firstMissing || secondMissing) return firstMissing === secondMissing ? 0 : firstMissing ? 1 : -1;
  if (typeof first === 'string' || typeof second === 'string') return String(first).localeCompare(String(second), undefined, { numeric: true });
  return first - second;
}
