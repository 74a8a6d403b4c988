'use strict';

// Puts the report together: reads the embedded schedule, fills the toolbar,
// the banner of a failed solve, the chart and the details, and wires search.
function startReport() {
  const data = JSON.parse(document.getElementById('schedule-data').textContent);
  const schedule = new Schedule(data);
  schedule.risk = data.risk ? new RiskFigures(data.risk, schedule) : null;
  const byId = (id) => document.getElementById(id);
  const details = byId('details');

  const title = schedule.title || 'Schedule';
  document.title = title;
  byId('title').textContent = title;
  byId('title').title = title;

  const view = new GanttView(schedule, {
    viewport: byId('viewport'),
    spacer: byId('spacer'),
    rows: byId('rows'),
    links: byId('links'),
    axis: byId('axis'),
    grid: byId('grid'),
    columnsHeader: byId('columns-header'),
  }, (row) => renderDetails(details, schedule, view.type, row));
  view.statusTime = statusTimeOf(schedule);
  view.overview = new OverviewStrip(byId('overview'), view);
  wireGridControls(schedule, view);

  const typeSelect = byId('time-type');
  schedule.timeTypes.forEach((solved, index) => {
    const option = document.createElement('option');
    option.value = String(index);
    option.textContent = `${solved.timeType}`;
    typeSelect.appendChild(option);
  });
  typeSelect.disabled = schedule.timeTypes.length < 2;
  typeSelect.addEventListener('change', () => {
    view.setType(Number(typeSelect.value));
    if (view.selected >= 0) renderDetails(details, schedule, view.type, view.selected);
  });

  const anyFloat = schedule.timeTypes.some((solved, index) => schedule.hasFloat(index));
  byId('critical-control').hidden = !anyFloat;
  document.querySelector('.critical-legend').hidden = !anyFloat;
  byId('show-critical').addEventListener('change', (event) => {
    view.showCritical = event.target.checked;
    view.invalidate();
  });

  byId('show-all-links').addEventListener('change', (event) => {
    view.showAllLinks = event.target.checked;
    view.invalidate();
  });
  const paper = byId('paper');
  paper.value = schedule.paper === 'letter' ? 'letter' : 'a4';
  paper.addEventListener('change', () => { schedule.paper = paper.value; });
  byId('bar-labels').addEventListener('change', (event) => {
    view.labelMode = event.target.value;
    view.invalidate();
  });

  showBanner(byId('banner'), schedule, view);
  if (schedule.risk) renderRiskView(byId('risk'), schedule);

  byId('zoom-in').addEventListener('click', () => view.zoom(1.5));
  byId('zoom-out').addEventListener('click', () => view.zoom(1 / 1.5));
  byId('zoom-fit').addEventListener('click', () => view.fit());
  document.addEventListener('keydown', (event) => {
    if (event.target.closest('input, select, textarea')) return;
    if (event.key === '+' || event.key === '=') view.zoom(1.5);
    else if (event.key === '-') view.zoom(1 / 1.5);
    else if (event.key === '0') view.fit();
  });

  // Buttons in the details panel and the banner select the activity they name.
  document.addEventListener('click', (event) => {
    const target = event.target.closest('[data-goto]');
    if (target) view.select(Number(target.dataset.goto));
  });

  wireSearch(byId('search-form'), byId('search'), byId('search-status'), schedule, view);

  view.setType(0);
  view.renderHeader();
  view.fit();
  // Printing lays every shown row out in pages; "#print" asks for it at once.
  const print = byId('print');
  window.addEventListener('beforeprint', () => buildPrint(print, view));
  window.addEventListener('afterprint', () => print.replaceChildren());
  if (location.hash === '#print') buildPrint(print, view);
  requestAnimationFrame(() => requestAnimationFrame(() => {
    document.body.dataset.ready = 'true';
    performance.mark('report-ready');
  }));
}

// The time of the status line: the status date of the command line, else
// the viewer's today (the clock's date and time as they read here); none
// without dates.
function statusTimeOf(schedule) {
  if (schedule.statusTime !== null && schedule.statusTime !== undefined) return schedule.statusTime;
  if (!schedule.calendar) return null;
  const now = new Date();
  return schedule.calendar.timeOf(now.getTime() / 60000 - now.getTimezoneOffset());
}

// The column chooser and the sorting headers of the grid.
function wireGridControls(schedule, view) {
  const menu = document.getElementById('columns-menu');
  const anyFloat = schedule.timeTypes.some((solved, index) => schedule.hasFloat(index));
  for (const column of GridColumns) {
    if ((column.float && !anyFloat) || (column.risk && !schedule.risk)) continue;
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.value = column.key;
    box.checked = view.columns.includes(column.key);
    label.append(box, ` ${column.title}`);
    menu.appendChild(label);
  }
  menu.addEventListener('change', () => {
    view.setColumns([...menu.querySelectorAll('input:checked')].map((box) => box.value));
  });
  document.getElementById('columns-header').addEventListener('click', (event) => {
    const button = event.target.closest('[data-sort]');
    if (button) view.sortBy(button.dataset.sort);
  });
}

// The warning of a failed solve, with a button for each activity of the loop.
function showBanner(banner, schedule, view) {
  if (!schedule.warning) return;
  banner.hidden = false;
  const text = document.createElement('p');
  text.className = 'warning-text';
  text.textContent = schedule.warning;
  banner.appendChild(text);
  const loopRows = [];
  for (let row = 0; row < schedule.count; row++) if (schedule.inLoop(row)) loopRows.push(row);
  if (loopRows.length === 0) return;
  const line = document.createElement('p');
  line.textContent = 'Activities of the loop: ';
  for (const row of loopRows) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'goto';
    button.dataset.goto = String(row);
    button.textContent = schedule.names[row];
    line.appendChild(button);
  }
  banner.appendChild(line);
  // a loop is never folded out of sight
  for (const row of loopRows) schedule.reveal(row);
}

// Search by name or id: Enter (or typing) selects the first match, Enter
// again the next one.
function wireSearch(form, input, status, schedule, view) {
  let matches = [];
  let position = -1;
  let searched = '';
  const run = (advance) => {
    const text = input.value;
    if (text !== searched) {
      searched = text;
      matches = schedule.search(text);
      position = -1;
    }
    if (matches.length === 0) {
      status.textContent = text.trim() === '' ? '' : 'no match';
      return;
    }
    position = advance || position < 0 ? (position + 1) % matches.length : position;
    status.textContent = `${position + 1} of ${matches.length}`;
    view.select(matches[position]);
  };
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    run(true);
  });
  let timer = 0;
  input.addEventListener('input', () => {
    clearTimeout(timer);
    if (input.value.trim() === '') status.textContent = '';
    timer = setTimeout(() => run(false), 200);
  });
}

startReport();
