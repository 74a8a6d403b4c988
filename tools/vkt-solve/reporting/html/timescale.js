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

  // The ticks across the width: { x, label, context } with about
  // `spacing` pixels between them; dates when a calendar is given.
  ticks(calendar, spacing = 96) {
    const first = this.time(0);
    const last = this.time(this.width);
    return calendar ? calendarTicks(calendar, first, last, this, spacing) : numberTicks(first, last, this, spacing);
  }
}

// Ticks at 1, 2 or 5 times a power of ten.
function numberTicks(first, last, scale, spacing) {
  const rough = spacing / scale.pixelsPerUnit;
  const magnitude = Math.pow(10, Math.floor(Math.log10(rough)));
  const step = [1, 2, 5, 10].map((factor) => factor * magnitude).find((candidate) => candidate >= rough);
  const decimals = step >= 1 ? 0 : Math.min(20, Math.ceil(-Math.log10(step) - 1e-9));
  const ticks = [];
  for (let index = Math.ceil(first / step); index * step <= last && ticks.length < 1000; index++) {
    const value = index * step;
    ticks.push({ x: scale.x(value), label: value.toFixed(decimals).replace(/^-(0\.?0*)$/, '$1'), context: '' });
  }
  return ticks;
}

// Steps of the date axis in minutes, then in months.
const minuteSteps = [1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440, 2880, 10080, 20160];
const monthSteps = [1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200, 2400, 6000];
// The minutes of 0001-01-01T00:00 and of 9999-12-31T23:59, the range of dates.
const earliestDateMinutes = new Date(0).setUTCFullYear(1, 0, 1) / 60000;
const latestDateMinutes = new Date(0).setUTCFullYear(10000, 0, 1) / 60000 - 1;

// Ticks at whole minutes, hours, days, weeks (Mondays), months or years.
function calendarTicks(calendar, first, last, scale, spacing) {
  const pixelsPerMinute = scale.pixelsPerUnit / calendar.minutesPerUnit;
  const roughMinutes = spacing / pixelsPerMinute;
  const firstMinute = Math.max(calendar.minutesOf(first), earliestDateMinutes);
  const lastMinute = Math.min(calendar.minutesOf(last), latestDateMinutes);
  const ticks = [];
  const push = (minutes, label, context) => {
    ticks.push({ x: scale.x(calendar.timeOf(minutes)), label, context });
  };
  const minuteStep = minuteSteps.find((step) => step >= roughMinutes);
  if (minuteStep !== undefined) {
    // weeks start on Monday; 1970-01-01 was a Thursday
    const offset = minuteStep === 10080 || minuteStep === 20160 ? 4 * 1440 : 0;
    let previousDate = '';
    for (let minutes = Math.ceil((firstMinute - offset) / minuteStep) * minuteStep + offset;
      minutes <= lastMinute && ticks.length < 1000; minutes += minuteStep) {
      const parts = ScheduleCalendar.partsOf(minutes);
      if (parts === null) continue;
      if (minuteStep < 1440) {
        push(minutes, parts.clock, parts.date !== previousDate ? parts.date : '');
        previousDate = parts.date;
      } else {
        push(minutes, parts.date.slice(5), parts.date.slice(0, 4) !== previousDate ? parts.date.slice(0, 4) : '');
        previousDate = parts.date.slice(0, 4);
      }
    }
    return ticks;
  }
  const averageMonth = 43830;
  const monthStep = monthSteps.find((step) => step * averageMonth >= roughMinutes) ?? monthSteps[monthSteps.length - 1];
  const start = ScheduleCalendar.partsOf(Math.floor(firstMinute));
  if (start === null) return ticks;
  let monthIndex = Math.floor((start.year * 12 + start.month) / monthStep) * monthStep;
  for (; ticks.length < 1000; monthIndex += monthStep) {
    const year = Math.floor(monthIndex / 12);
    const month = monthIndex % 12;
    if (year > 9999) break;
    const utc = new Date(0);
    utc.setUTCFullYear(year, month, 1);
    const tickMinutes = utc.getTime() / 60000;
    if (tickMinutes > lastMinute) break;
    if (tickMinutes < firstMinute || year < 1) continue;
    const yearText = String(year).padStart(4, '0');
    push(tickMinutes, monthStep >= 12 ? yearText : `${yearText}-${String(month + 1).padStart(2, '0')}`, '');
  }
  return ticks;
}
