'use strict';

// The risk view of a page written by a risk run: the plan finish's histogram
// with its S-curve (the share of samples finished by then) and the P50, P80
// and P90 marks, a tornado chart of the strongest drivers, and each row's
// criticality index for the grid's column.
const RiskMarks = [50, 80, 90];
const RiskDriverCount = 10;
const SvgNamespace = 'http://www.w3.org/2000/svg';

class RiskFigures {
  constructor(data, schedule) {
    this.samples = data.samples;
    this.failedSamples = data.failedSamples;
    this.seed = data.seed;
    this.finish = data.planFinish;
    this.deadline = data.deadline;
    this.deadlineProbability = data.deadlineProbability;
    this.criticality = new Float64Array(schedule.count).fill(NaN);
    this.sensitivity = new Float64Array(schedule.count).fill(NaN);
    const rowOf = new Map(schedule.ids.map((id, row) => [id, row]));
    const drivers = [];
    for (const activity of data.activities) {
      const row = rowOf.get(activity.id);
      if (row === undefined) continue;
      this.criticality[row] = activity.criticality;
      if (activity.sensitivity === null) continue;
      this.sensitivity[row] = activity.sensitivity;
      drivers.push(row);
    }
    // The strongest first, either sign; ties in the order of the rows.
    drivers.sort((first, second) => Math.abs(this.sensitivity[second]) - Math.abs(this.sensitivity[first]) || first - second);
    this.drivers = drivers.slice(0, RiskDriverCount);
  }

  // Whether some sample succeeded, so that the finish has figures.
  get anyFinish() { return this.samples > this.failedSamples; }

  percentile(k) { return this.finish.percentiles[k - 1]; }
}

function percentText(share) {
  return share === null || share === undefined || Number.isNaN(share) ? '–' : `${formatNumber(Math.round(share * 1000) / 10)} %`;
}

function svgElement(parent, tag, attributes, text) {
  const element = document.createElementNS(SvgNamespace, tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, String(value));
  if (text !== undefined) element.textContent = text;
  parent.appendChild(element);
  return element;
}

// Fills the risk section with the figures of `schedule.risk`.
function renderRiskView(section, schedule) {
  const risk = schedule.risk;
  section.hidden = false;
  const facts = section.querySelector('#risk-facts');
  const failed = risk.failedSamples > 0
    ? `; ${risk.failedSamples} failed (their durations break a constraint) and are left out` : '';
  const lines = [`${risk.samples} samples, seed ${risk.seed}${failed}`];
  if (risk.anyFinish) {
    lines.push(RiskMarks.map((k) => `P${k} ${timeText(schedule, risk.percentile(k))}`).join(' · '));
    if (risk.deadline !== null && risk.deadline !== undefined) {
      lines.push(`deadline ${timeText(schedule, risk.deadline)}: met in ${percentText(risk.deadlineProbability)} of the samples`);
    }
  } else {
    lines.push('every sample failed: there is no finish to show');
  }
  facts.replaceChildren(...lines.map((line) => {
    const paragraph = document.createElement('p');
    paragraph.textContent = line;
    return paragraph;
  }));
  if (risk.anyFinish) drawFinishHistogram(section.querySelector('#risk-histogram'), schedule);
  drawTornado(section.querySelector('#risk-tornado'), schedule);
}

// The histogram of the plan finish, bars against the left scale of counts,
// with the S-curve against the right scale of shares and the marks.
function drawFinishHistogram(svg, schedule) {
  const risk = schedule.risk;
  const finish = risk.finish;
  const width = 560;
  const height = 220;
  const margin = { left: 44, right: 44, top: 30, bottom: 34 };
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.replaceChildren();
  const edges = finish.histogram.edges;
  const counts = finish.histogram.counts;
  let low = edges[0];
  let high = edges[edges.length - 1];
  if (!(high > low)) {
    low -= 1;
    high += 1;
  }
  const plotWidth = width - margin.left - margin.right;
  const plotHeight = height - margin.top - margin.bottom;
  const x = (time) => margin.left + ((time - low) / (high - low)) * plotWidth;
  const bottom = margin.top + plotHeight;
  const most = Math.max(1, ...counts);
  counts.forEach((count, bin) => {
    const left = x(edges[bin]);
    const right = edges[bin + 1] > edges[bin] ? x(edges[bin + 1]) : left + Math.max(2, plotWidth / 40);
    const barHeight = (count / most) * plotHeight;
    svgElement(svg, 'rect', {
      class: 'risk-bar', x: left, y: bottom - barHeight, width: Math.max(1, right - left - 1), height: barHeight,
      'data-count': count,
    });
  });
  // The S-curve: the k-th percentile is where k % of the samples are done.
  const points = [[finish.least, 0], ...finish.percentiles.map((time, index) => [time, (index + 1) / 100]), [finish.greatest, 1]];
  const curve = points.map(([time, share]) => `${x(time).toFixed(1)},${(bottom - share * plotHeight).toFixed(1)}`).join(' ');
  svgElement(svg, 'polyline', { class: 'risk-curve', points: curve });
  // The axes: times below, counts left, shares right.
  svgElement(svg, 'line', { class: 'risk-axis', x1: margin.left, y1: bottom, x2: width - margin.right, y2: bottom });
  for (let tick = 0; tick <= 4; tick++) {
    const time = Number((low + ((high - low) * tick) / 4).toPrecision(4));
    // The outer labels stay inside the chart.
    const anchor = tick === 0 ? 'start' : tick === 4 ? 'end' : 'middle';
    svgElement(svg, 'text', { class: 'risk-tick', x: x(time), y: bottom + 14, 'text-anchor': anchor }, timeText(schedule, time));
  }
  svgElement(svg, 'text', { class: 'risk-tick', x: margin.left - 4, y: margin.top + 4, 'text-anchor': 'end' }, String(most));
  svgElement(svg, 'text', { class: 'risk-tick', x: margin.left - 4, y: bottom, 'text-anchor': 'end' }, '0');
  for (const share of [0, 0.5, 1]) {
    svgElement(svg, 'text', { class: 'risk-tick', x: width - margin.right + 4, y: bottom - share * plotHeight + 4 },
      `${share * 100} %`);
  }
  const mark = (className, time, label, level, data) => {
    const group = svgElement(svg, 'g', { class: className, ...data });
    svgElement(group, 'line', { x1: x(time), y1: margin.top - 2, x2: x(time), y2: bottom });
    svgElement(group, 'text', { x: x(time) + 3, y: margin.top - 18 + 10 * level }, label);
  };
  RiskMarks.forEach((k, index) => {
    const time = risk.percentile(k);
    mark('risk-mark', time, `P${k} ${timeText(schedule, time)}`, index % 2, { 'data-percentile': k, 'data-time': time });
  });
  if (risk.deadline !== null && risk.deadline !== undefined && risk.deadline >= low && risk.deadline <= high) {
    mark('risk-deadline', risk.deadline, `deadline ${percentText(risk.deadlineProbability)}`, 2, { 'data-time': risk.deadline });
  }
}

// The tornado chart: one bar per driver, right for a duration that goes
// with a later finish, left for one that goes with an earlier one; a bar
// selects its activity.
function drawTornado(svg, schedule) {
  const risk = schedule.risk;
  const rowHeight = 20;
  const labelWidth = 170;
  const width = 460;
  const top = 4;
  const height = top + Math.max(1, risk.drivers.length) * rowHeight + 20;
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.replaceChildren();
  if (risk.drivers.length === 0) {
    svgElement(svg, 'text', { class: 'risk-tick', x: 4, y: 16 }, 'no uncertain duration drives the finish');
    return;
  }
  const half = (width - labelWidth - 50) / 2;
  const center = labelWidth + half;
  risk.drivers.forEach((row, index) => {
    const value = risk.sensitivity[row];
    const y = top + index * rowHeight;
    const group = svgElement(svg, 'g', {
      class: `risk-driver ${value < 0 ? 'negative' : 'positive'}`, 'data-goto': row,
      'data-activity-id': schedule.ids[row], 'data-sensitivity': value,
    });
    svgElement(group, 'title', {}, `${schedule.names[row]}: ${formatNumber(Math.round(value * 1000) / 1000)}`);
    const name = schedule.names[row];
    svgElement(group, 'text', { class: 'risk-driver-name', x: labelWidth - 6, y: y + 14, 'text-anchor': 'end' },
      name.length > 26 ? `${name.slice(0, 25)}…` : name);
    const length = Math.abs(value) * half;
    svgElement(group, 'rect', { x: value < 0 ? center - length : center, y: y + 3, width: Math.max(1, length), height: rowHeight - 6 });
    svgElement(group, 'text', {
      class: 'risk-tick', x: value < 0 ? center - length - 4 : center + length + 4, y: y + 14,
      'text-anchor': value < 0 ? 'end' : 'start',
    }, formatNumber(Math.round(value * 100) / 100));
  });
  const bottom = top + risk.drivers.length * rowHeight;
  svgElement(svg, 'line', { class: 'risk-axis', x1: center, y1: top, x2: center, y2: bottom });
  for (const value of [-1, 0, 1]) {
    svgElement(svg, 'text', { class: 'risk-tick', x: center + value * half, y: bottom + 14, 'text-anchor': 'middle' }, String(value));
  }
}
