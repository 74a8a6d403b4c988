'use strict';

// The sheets the report prints on, landscape, in millimetres.
const paperSizes = { a4: { width: 297, height: 210, name: 'A4' }, letter: { width: 279.4, height: 215.9, name: 'letter' } };
const printMargin = 10;
const printTitleHeight = 8;
const printAxisHeight = 10;
const printRowHeight = 5;
const printNameWidth = 70;
const pixelsPerMillimetre = 96 / 25.4;

// The rows that one printed page holds below its title and axis; a
// millimetre is kept free so that rounding never spills a page over.
function printRowsPerPage(paper) {
  const contentHeight = paper.height - 2 * printMargin - 1;
  return Math.max(1, Math.floor((contentHeight - printTitleHeight - printAxisHeight) / printRowHeight));
}

// Lays the chart out for print in `container`: the shown rows in pages of
// printRowsPerPage, each with the title and the axis on top, the plan's span
// across the width of the sheet.
function buildPrint(container, view) {
  const schedule = view.schedule;
  const type = view.type;
  const paper = paperSizes[schedule.paper] ?? paperSizes.a4;
  let pageStyle = document.getElementById('page-style');
  if (pageStyle === null) {
    pageStyle = document.createElement('style');
    pageStyle.id = 'page-style';
    document.head.appendChild(pageStyle);
  }
  pageStyle.textContent = `@page { size: ${paper.width}mm ${paper.height}mm; margin: ${printMargin}mm; }`;

  const columns = view.columns.map(columnOf);
  const columnsWidth = columns.reduce((sum, column) => sum + column.width / pixelsPerMillimetre, 0);
  const pageWidth = paper.width - 2 * printMargin;
  const chartWidth = pageWidth - printNameWidth - columnsWidth;
  const scale = new TimeScale();
  scale.width = chartWidth * pixelsPerMillimetre;
  const frame = schedule.frame(type);
  if (frame === null) scale.fit(0, 1);
  else scale.fit(frame.first, frame.last);
  const extent = schedule.extent(type);
  const percent = (x) => `${(x / scale.width * 100).toFixed(3)}%`;

  const axis = scale.axisRows(schedule.calendar);
  const axisRow = (cells) => cells.filter((cell) => cell.end > 0 && cell.x < scale.width).map((cell) => {
    const left = Math.max(0, cell.x);
    const right = Math.min(scale.width, cell.end);
    return `<span class="print-axis-cell" style="left:${percent(left)};width:${percent(right - left)}">${escapeMarkup(cell.label)}</span>`;
  }).join('');
  const marks = [[extent?.last, 'finish-line'], [schedule.deadline, 'deadline-line'], [view.statusTime, 'status-line']]
    .filter(([time]) => time !== null && time !== undefined && Number.isFinite(time) && scale.x(time) >= 0 && scale.x(time) <= scale.width)
    .map(([time, kind]) => `<span class="mark-line ${kind}" style="left:${percent(scale.x(time))}"></span>`).join('');
  const headerCells = columns.map((column) => `<span class="print-cell" style="width:${(column.width / pixelsPerMillimetre).toFixed(2)}mm">${escapeMarkup(column.title)}</span>`).join('');
  const head = `<div class="print-axis"><span class="print-name">Activity</span>${headerCells}<span class="print-track"><span class="print-axis-upper">${axisRow(axis.upper)}</span><span class="print-axis-lower">${axisRow(axis.lower)}</span></span></div>`;

  const shown = schedule.visible;
  const perPage = printRowsPerPage(paper);
  const pageCount = Math.max(1, Math.ceil(shown.length / perPage));
  const typeLabel = schedule.timeTypes.length > 1 ? ` — time type ${schedule.timeTypes[type].timeType}` : '';
  // a failed solve says so on every page, in the title's line
  const warning = schedule.warning ? `<span class="print-warning">${escapeMarkup(schedule.warning.split('\n')[0])}</span>` : '';
  const pages = [];
  for (let page = 0; page < pageCount; page++) {
    let rows = '';
    for (let place = page * perPage; place < Math.min(shown.length, (page + 1) * perPage); place++) {
      rows += printRow(schedule, type, shown[place], columns, scale, percent);
    }
    pages.push(`<section class="print-page" style="height:${(paper.height - 2 * printMargin - 1).toFixed(1)}mm">` +
      `<div class="print-title"><span>${escapeMarkup(schedule.title)}${escapeMarkup(typeLabel)}</span>${warning}<span>page ${page + 1} of ${pageCount}</span></div>` +
      `${head}<div class="print-rows">${rows}<div class="print-marks" style="left:${(printNameWidth + columnsWidth).toFixed(2)}mm">${marks}</div></div></section>`);
  }
  container.innerHTML = pages.join('');
}

// One printed row: the name, the columns' texts, and the bar with its float
// and, where it fits after the bar, its label.
function printRow(schedule, type, row, columns, scale, percent) {
  const span = schedule.span(type, row);
  const indent = Math.min(schedule.depth[row], deepestIndentedLevel) * 3;
  let kind = 'untimed';
  if (span !== null) {
    if (span.end === span.start) kind = 'milestone';
    else if (schedule.isCollapsed(row)) kind = 'collapsed';
    else if (schedule.hasChildren(row)) kind = 'summary';
    else kind = 'task';
  }
  let bar = '';
  if (span !== null) {
    const left = Math.max(0, scale.x(span.start));
    const right = Math.min(scale.width, scale.x(span.end));
    bar = kind === 'milestone'
      ? `<span class="print-bar milestone" style="left:${percent(left)}"></span>`
      : `<span class="print-bar ${kind}" style="left:${percent(left)};width:${percent(Math.max(1, right - left))}"></span>`;
    const totalFloat = schedule.floatFigure(type, 'totalFloat', row);
    if (totalFloat !== null && totalFloat > 0 && Number.isFinite(span.end + totalFloat)) {
      const reach = Math.min(scale.width, scale.x(span.end + totalFloat));
      bar += `<span class="print-float" style="left:${percent(right)};width:${percent(Math.max(0.5, reach - right))}"></span>`;
    }
    const text = kind === 'milestone' ? timeText(schedule, span.start) : schedule.names[row];
    // the print's label font is three quarters of the screen's
    if (right + 6 + textWidth(text) * 0.75 <= scale.width) bar += `<span class="print-label" style="left:calc(${percent(right)} + 1.5mm)">${escapeMarkup(text)}</span>`;
  }
  const cells = columns.map((column) => `<span class="print-cell" style="width:${(column.width / pixelsPerMillimetre).toFixed(2)}mm">${escapeMarkup(column.text(schedule, type, row))}</span>`).join('');
  const critical = schedule.isCritical(type, row) ? ' critical' : '';
  return `<div class="print-row ${kind}${critical}"><span class="print-name" style="padding-left:${indent + 1}mm">${escapeMarkup(schedule.names[row])}</span>${cells}<span class="print-track">${bar}</span></div>`;
}
