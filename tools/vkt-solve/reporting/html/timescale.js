'use strict';

// The horizontal scale of the chart: which time stands at the left edge and
// how many pixels one time unit takes; zooming keeps the time under the
// pointer in place.
class TimeScale {
  constructor() {
    this.left = 0;
    this.pixelsPerUnit = 10;
    this.width = 600;
  }

  x(time) { return (time - this.left) * this.pixelsPerUnit; }
  time(x) { return this.left + x / this.pixelsPerUnit; }

  // Shows [first, last] across the width, with a small margin.
  fit(first, last) {
    const span = last - first > 0 ? last - first : Math.max(1, Math.abs(first));
    const margin = span * 0.03;
    this.pixelsPerUnit = this.width / (span + 2 * margin);
    this.left = first - margin;
  }

  // Zooms by `factor` around the pixel `x`, within limits that keep the
  // arithmetic exact enough to draw.
  zoomAt(x, factor) {
    const anchor = this.time(x);
    const next = Math.min(Math.max(this.pixelsPerUnit * factor, 1e-9), 1e9);
    this.pixelsPerUnit = next;
    this.left = anchor - x / next;
  }

  pan(pixels) { this.left -= pixels / this.pixelsPerUnit; }

  // The two rows of the axis across the width: { upper, lower }, each a list
  // of cells { x, end, label } (pixels); dates when a calendar is given.
  axisRows(calendar) {
    const first = this.time(0);
    const last = this.time(this.width);
    return calendar ? dateAxisRows(calendar, first, last, this) : { upper: [], lower: numberTicks(first, last, this, 96) };
  }
}

// Cells from each multiple of 1, 2 or 5 times a power of ten to the next.
function numberTicks(first, last, scale, spacing) {
  const rough = spacing / scale.pixelsPerUnit;
  const magnitude = Math.pow(10, Math.floor(Math.log10(rough)));
  const step = [1, 2, 5, 10].map((factor) => factor * magnitude).find((candidate) => candidate >= rough);
  const decimals = step >= 1 ? 0 : Math.min(20, Math.ceil(-Math.log10(step) - 1e-9));
  const cells = [];
  // numbers mark points: the first is the first on screen
  for (let index = Math.ceil(first / step); index * step <= last && cells.length < 1000; index++) {
    const value = index * step;
    cells.push({ x: scale.x(value), end: scale.x(value + step), label: value.toFixed(decimals).replace(/^-(0\.?0*)$/, '$1') });
  }
  return cells;
}

const monthNames = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];
const dayNames = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const minutesPerDay = 1440;
// 1970-01-01 was a Thursday: Mondays fall 4 days after a multiple of 7 days.
const mondayOffset = 4 * minutesPerDay;
// The minutes of 0001-01-01T00:00 and of 10000-01-01T00:00, the range of dates.
const earliestDateMinutes = new Date(0).setUTCFullYear(1, 0, 1) / 60000;
const latestDateMinutes = new Date(0).setUTCFullYear(10000, 0, 1) / 60000;

// The units of the axis, finest first: the size of a cell in minutes (about,
// for months and years), the narrowest cell its label needs, and the unit of
// the row above it.
const axisUnits = [
  { kind: 'minutes', step: 15, minutes: 15, least: 40, upper: 'hours' },
  { kind: 'minutes', step: 30, minutes: 30, least: 40, upper: 'day' },
  { kind: 'minutes', step: 60, minutes: 60, least: 40, upper: 'day' },
  { kind: 'minutes', step: 180, minutes: 180, least: 40, upper: 'day' },
  { kind: 'minutes', step: 360, minutes: 360, least: 40, upper: 'day' },
  { kind: 'minutes', step: 720, minutes: 720, least: 40, upper: 'day' },
  { kind: 'day', step: 1, minutes: minutesPerDay, least: 22, upper: 'week' },
  { kind: 'week', step: 1, minutes: 7 * minutesPerDay, least: 40, upper: 'month' },
  { kind: 'month', step: 1, minutes: 43830, least: 30, upper: 'year' },
  { kind: 'month', step: 3, minutes: 131490, least: 26, upper: 'year' },
  { kind: 'year', step: 1, minutes: 525960, least: 36, upper: 'decade' },
  { kind: 'year', step: 5, minutes: 5 * 525960, least: 36, upper: 'century' },
  { kind: 'year', step: 10, minutes: 10 * 525960, least: 36, upper: 'century' },
  { kind: 'year', step: 50, minutes: 50 * 525960, least: 36, upper: 'millennium' },
  { kind: 'year', step: 100, minutes: 100 * 525960, least: 36, upper: 'millennium' },
  { kind: 'year', step: 1000, minutes: 1000 * 525960, least: 36, upper: 'millennium' },
];
const upperUnits = {
  hours: { kind: 'minutes', step: 60 },
  day: { kind: 'day', step: 1 },
  week: { kind: 'week', step: 1 },
  month: { kind: 'month', step: 1 },
  year: { kind: 'year', step: 1 },
  decade: { kind: 'year', step: 10 },
  century: { kind: 'year', step: 100 },
  millennium: { kind: 'year', step: 1000 },
};

// The minutes of the start of the `unit` cell that holds `minutes`.
function unitFloor(unit, minutes) {
  if (unit.kind === 'minutes') return Math.floor(minutes / unit.step) * unit.step;
  if (unit.kind === 'day') return Math.floor(minutes / minutesPerDay) * minutesPerDay;
  if (unit.kind === 'week') return Math.floor((minutes - mondayOffset) / (7 * minutesPerDay)) * 7 * minutesPerDay + mondayOffset;
  const date = new Date(minutes * 60000);
  const utc = new Date(0);
  if (unit.kind === 'month') {
    const index = Math.floor((date.getUTCFullYear() * 12 + date.getUTCMonth()) / unit.step) * unit.step;
    utc.setUTCFullYear(Math.floor(index / 12), index % 12, 1);
  } else {
    utc.setUTCFullYear(Math.floor(date.getUTCFullYear() / unit.step) * unit.step, 0, 1);
  }
  return utc.getTime() / 60000;
}

// The minutes of the start of the `unit` cell after the one at `minutes`.
function unitNext(unit, minutes) {
  if (unit.kind === 'minutes') return minutes + unit.step;
  if (unit.kind === 'day') return minutes + minutesPerDay;
  if (unit.kind === 'week') return minutes + 7 * minutesPerDay;
  const date = new Date(minutes * 60000);
  const utc = new Date(0);
  if (unit.kind === 'month') utc.setUTCFullYear(date.getUTCFullYear(), date.getUTCMonth() + unit.step, 1);
  else utc.setUTCFullYear(date.getUTCFullYear() + unit.step, 0, 1);
  return utc.getTime() / 60000;
}

// The label of the `unit` cell starting at `minutes`; `upper` for the row above.
function unitLabel(unit, minutes, upper) {
  const parts = ScheduleCalendar.partsOf(minutes);
  if (parts === null) return '';
  const date = new Date(minutes * 60000);
  const year = parts.date.slice(0, 4);
  switch (unit.kind) {
    case 'minutes': return upper ? `${dayNames[date.getUTCDay()]} ${parts.date} ${parts.clock}` : parts.clock;
    case 'day': return upper ? `${dayNames[date.getUTCDay()]} ${parts.date}` : String(date.getUTCDate());
    case 'week': return upper ? `week of ${parts.date}` : parts.date.slice(5);
    case 'month':
      if (unit.step === 3) return `Q${Math.floor(parts.month / 3) + 1}`;
      return upper ? `${monthNames[parts.month]} ${year}` : monthNames[parts.month].slice(0, 3);
    default:
      if (unit.step === 1) return year;
      return upper ? `${year}–${String(parts.year + unit.step - 1).padStart(4, '0')}` : year;
  }
}

// The cells of `unit` that reach into [firstMinute, lastMinute].
function unitCells(calendar, scale, unit, firstMinute, lastMinute, upper) {
  const cells = [];
  let minutes = unitFloor(unit, Math.max(firstMinute, earliestDateMinutes));
  while (minutes <= lastMinute && minutes < latestDateMinutes && cells.length < 1000) {
    const next = unitNext(unit, minutes);
    cells.push({ x: scale.x(calendar.timeOf(minutes)), end: scale.x(calendar.timeOf(next)), label: unitLabel(unit, minutes, upper) });
    minutes = next;
  }
  return cells;
}

// The two rows of a date axis: the finest unit whose cells are wide enough
// for their labels below, and the unit that holds it above.
function dateAxisRows(calendar, first, last, scale) {
  const pixelsPerMinute = scale.pixelsPerUnit / calendar.minutesPerUnit;
  const lower = axisUnits.find((unit) => unit.minutes * pixelsPerMinute >= unit.least) ?? axisUnits[axisUnits.length - 1];
  const firstMinute = calendar.minutesOf(first);
  const lastMinute = calendar.minutesOf(last);
  return {
    upper: unitCells(calendar, scale, upperUnits[lower.upper], firstMinute, lastMinute, true),
    lower: unitCells(calendar, scale, lower, firstMinute, lastMinute, false),
  };
}
