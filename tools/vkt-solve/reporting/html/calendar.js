'use strict';

// Dates of schedule times, written as the tool writes them: time 0 is
// `originMinutes` after 1970-01-01T00:00, one unit lasts `minutesPerUnit`;
// every day counts and there are no time zones (all arithmetic is in UTC).
class ScheduleCalendar {
  constructor(originMinutes, minutesPerUnit) {
    this.originMinutes = originMinutes;
    this.minutesPerUnit = minutesPerUnit;
  }

  // Minutes since 1970-01-01T00:00 of `time`.
  minutesOf(time) {
    return this.originMinutes + time * this.minutesPerUnit;
  }

  // The time of `minutes` since 1970-01-01T00:00.
  timeOf(minutes) {
    return (minutes - this.originMinutes) / this.minutesPerUnit;
  }

  // "YYYY-MM-DD" at midnight, "YYYY-MM-DDTHH:MM" otherwise, to the nearest
  // minute (halves to the later one); null outside the years 0001 to 9999.
  dateText(time) {
    if (time === null || !Number.isFinite(time)) return null;
    const minutes = Math.floor(this.minutesOf(time) + 0.5);
    const parts = ScheduleCalendar.partsOf(minutes);
    if (parts === null) return null;
    const day = parts.date;
    return parts.hour === 0 && parts.minute === 0 ? day : `${day}T${parts.clock}`;
  }

  // The date ("YYYY-MM-DD"), clock ("HH:MM") and fields of whole `minutes`.
  static partsOf(minutes) {
    const date = new Date(minutes * 60000);
    const year = date.getUTCFullYear();
    if (!Number.isFinite(year) || year < 1 || year > 9999) return null;
    const two = (value) => String(value).padStart(2, '0');
    return {
      year,
      month: date.getUTCMonth(),
      hour: date.getUTCHours(),
      minute: date.getUTCMinutes(),
      date: `${String(year).padStart(4, '0')}-${two(date.getUTCMonth() + 1)}-${two(date.getUTCDate())}`,
      clock: `${two(date.getUTCHours())}:${two(date.getUTCMinutes())}`,
    };
  }
}
