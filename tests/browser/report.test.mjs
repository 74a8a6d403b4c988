// The HTML report of vkt-solve in a real browser (Debian's chromium, driven
// by playwright-core): reports of the example, of a PSPLIB j120 file, of a
// generated 10,000-activity model, of a failed solve and of hostile names,
// each opened from the disk with every network request blocked.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

import { generatedModel } from './generatedModel.mjs';

const tool = process.env.VKT_SOLVE_PATH;
const sourceDir = process.env.VKT_SOURCE_DIR;
const artefactDir = process.env.VKT_ARTEFACT_DIR;
assert.ok(tool && sourceDir && artefactDir, 'VKT_SOLVE_PATH, VKT_SOURCE_DIR and VKT_ARTEFACT_DIR must be set (ctest sets them)');
fs.mkdirSync(artefactDir, { recursive: true });

const house = path.join(sourceDir, 'examples/house.json');
const j120 = path.join(sourceDir, 'tests/data/psplib/j120/j12010_1.sm');

// The chromium on PATH; the browser is the system's, nothing is downloaded.
function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Error('chromium is not on PATH: run scripts/install-dependencies.sh');
}

// Runs vkt-solve; answers its exit status and output.
function solve(args) {
  const run = spawnSync(tool, args, { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
  return { status: run.status, output: run.stdout, messages: run.stderr };
}

// The report of `model` (with `options`) as a file in the artefact folder;
// the ids of its activities in order, from the tool's own CSV output.
function report(name, model, options = [], expectedStatus = 0) {
  const file = path.join(artefactDir, `${name}.html`);
  const run = solve([...options, '--html', file, '--format', 'csv', model]);
  assert.equal(run.status, expectedStatus, run.messages);
  const rows = run.output.trim().split('\n').slice(1).map((line) => line.split(','));
  const firstType = rows.length ? rows[0][0] : '';
  return { file, ids: rows.filter((row) => row[0] === firstType).map((row) => row[1]) };
}

function writeModel(name, model) {
  const file = path.join(artefactDir, `${name}.json`);
  fs.writeFileSync(file, JSON.stringify(model));
  return file;
}

let browser;
let userDataDir;

before(async () => {
  userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vkt-report-browser-'));
  browser = await chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(),
    headless: true,
    viewport: { width: 1400, height: 800 },
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  // Nothing may leave the machine: every request but the report's own file
  // is refused (and the pages below list every request they make).
  await browser.route('**/*', (route) => (route.request().url().startsWith('file:') ? route.continue() : route.abort()));
});

after(async () => {
  await browser?.close();
  if (userDataDir) fs.rmSync(userDataDir, { recursive: true, force: true });
});

// Opens a report; collects console errors, page errors and every request
// other than the report itself. `openMs` is the time until it is drawn.
async function open(file) {
  const page = await browser.newPage();
  page.setDefaultTimeout(60000);
  const problems = [];
  const requests = [];
  const own = pathToFileURL(file).href;
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('request', (request) => { if (request.url() !== own) requests.push(request.url()); });
  const started = performance.now();
  await page.goto(own);
  await page.waitForSelector('body[data-ready]');
  const openMs = performance.now() - started;
  const settled = async () => {
    assert.deepEqual(problems, [], 'no console errors');
    assert.deepEqual(requests, [], 'no request leaves the page');
  };
  return { page, problems, requests, openMs, settled };
}

// The ids of the rows present in the page, top to bottom.
function presentRows(page) {
  return page.evaluate(() => [...document.querySelectorAll('.row:not([hidden])')]
    .sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top))
    .map((row) => row.dataset.activityId));
}

// Waits two frames, so that a change is drawn.
function drawn(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function search(page, text) {
  await page.fill('#search', text);
  await page.press('#search', 'Enter');
  await drawn(page);
}

describe('the example project', () => {
  let opened;
  let expected;
  before(async () => {
    expected = report('house', house, ['--start-date', '2027-03-01']);
    opened = await open(expected.file);
  });
  after(async () => {
    // the picture shows a selection with its links and lags
    await opened.page.fill('#search', '');
    await opened.page.click('[data-activity-id="painting"] .label');
    await drawn(opened.page);
    await opened.page.screenshot({ path: path.join(artefactDir, 'house-report.png') });
    await opened.page.close();
  });

  test('rows carry the ids of the model in order; a collapsed activity starts folded and marked', async () => {
    const { page } = opened;
    const hiddenUnderServices = ['electrical', 'plumbing', 'heating'];
    assert.deepEqual(await presentRows(page), expected.ids.filter((id) => !hiddenUnderServices.includes(id)));
    const services = page.locator('[data-activity-id="services"]');
    assert.match(await services.getAttribute('class'), /collapsed-activity/);
    assert.equal(await services.locator('.collapsed-bar').count(), 1);
    assert.equal(await services.locator('.toggle').getAttribute('aria-expanded'), 'false');
  });

  test('folding a group hides its children and unfolding shows them again', async () => {
    const { page } = opened;
    const children = ['survey', 'excavation', 'foundation'];
    await page.click('[data-activity-id="site"] .toggle');
    await drawn(page);
    const folded = await presentRows(page);
    assert.ok(folded.includes('site'));
    for (const id of children) assert.ok(!folded.includes(id), `${id} hidden`);
    assert.equal(folded[folded.indexOf('site') + 1], 'shell', 'the next group follows at once');
    await page.click('[data-activity-id="site"] .toggle');
    await page.click('[data-activity-id="services"] .toggle');
    await drawn(page);
    assert.deepEqual(await presentRows(page), expected.ids);
  });

  test('search by name or id selects the activity and shows its details with dates', async () => {
    const { page } = opened;
    for (const [text, id, name] of [['framing', 'framing', 'Framing'], ['dry-in', 'dry-in', 'Weathertight'], ['doors', 'windows', 'Windows & doors']]) {
      await search(page, text);
      assert.equal(await page.getAttribute('.row.selected', 'data-activity-id'), id, text);
      assert.equal(await page.textContent('#details h2'), name);
      assert.equal(await page.textContent('#details .activity-id'), id);
    }
    await search(page, 'framing');
    const facts = await page.$$eval('#details .facts dd', (cells) => cells.map((cell) => cell.textContent));
    // Framing: 26 to 36 from 2027-03-01, duration 10.
    assert.deepEqual(facts.slice(0, 4), ['framing', '26 (2027-03-27)', '36 (2027-04-06)', '10']);
    await search(page, 'no such activity');
    assert.equal(await page.textContent('#search-status'), 'no match');
  });

  test('links of the selected activity show each kind and delay mode with its lag', async () => {
    const { page } = opened;
    const linksOf = async (id) => {
      await page.click(`[data-activity-id="${id}"] .label`);
      await drawn(page);
      return focusedLinks();
    };
    // "from>to kind mode" of the links drawn for the focused activities
    const focusedLinks = () => page.$$eval('#links path.link.focused', (paths) => paths.map((link) => {
      const drawing = [...link.classList].filter((name) => !['link', 'focused', 'critical'].includes(name));
      return `${link.dataset.from}>${link.dataset.to} ${drawing.join(' ')}`;
    }).sort());
    // As the model states them: painting start-start after drywall (2, at
    // least), end-end (1, at least); flooring a delay of at most 2 after
    // painting; windows exactly 6 after framing's start.
    assert.deepEqual(await linksOf('painting'), [
      'drywall>painting end-end at-least',
      'drywall>painting start-start at-least',
      'painting>flooring delay within',
    ]);
    assert.deepEqual((await page.$$eval('#links text.lag', (texts) => texts.map((text) => text.textContent))).sort(), ['≤ 2', '≥ 1', '≥ 2']);
    assert.deepEqual(await linksOf('windows'), [
      'framing>windows start-start exactly',
      'windows>dry-in precedence at-least',
    ]);
    const relations = await page.$$eval('#details .relation', (items) => items.map((item) => item.textContent));
    assert.deepEqual(relations, ['Framing start-start, lag exactly 6', 'Weathertight precedence, lag at least 0']);
    // hovering adds the links of the activity under the pointer
    await page.hover('[data-activity-id="landscaping"] .label');
    await drawn(page);
    const hovered = await focusedLinks();
    assert.deepEqual(hovered, [
      'flooring>landscaping end-end within',
      'foundation>landscaping precedence at-least',
      'framing>windows start-start exactly',
      'landscaping>handover precedence at-least',
      'windows>dry-in precedence at-least',
    ]);
  });

  test('zoom and pan move the bars; the axis shows dates', async () => {
    const { page } = opened;
    const bar = () => page.$eval('[data-activity-id="framing"] .bar', (element) => element.getBoundingClientRect());
    await page.click('#zoom-fit');
    await drawn(page);
    const fitted = await bar();
    await page.click('#zoom-in');
    await drawn(page);
    const zoomed = await bar();
    assert.ok(Math.abs(zoomed.width / fitted.width - 1.5) < 0.01, `zoom in widens by 1.5: ${fitted.width} -> ${zoomed.width}`);
    const track = await page.$eval('[data-activity-id="framing"] .track', (element) => element.getBoundingClientRect());
    await page.mouse.move(track.x + 200, track.y + 5);
    await page.mouse.down();
    await page.mouse.move(track.x + 300, track.y + 5, { steps: 4 });
    // the rows are drawn again before the release, so no click follows it
    await drawn(page);
    await page.mouse.up();
    await drawn(page);
    const panned = await bar();
    assert.ok(Math.abs(panned.x - zoomed.x - 100) < 1, `drag pans by 100 px: ${zoomed.x} -> ${panned.x}`);
    await page.mouse.move(track.x + 500, track.y + 5);
    await drawn(page);
    assert.equal((await bar()).x, panned.x, 'the drag ended at the release: a move without the button pans nothing');
    await page.dblclick('[data-activity-id="framing"] .label');
    await drawn(page);
    const spanned = await bar();
    assert.ok(spanned.width > track.width * 0.9, `a double click spans the activity across: ${spanned.width} of ${track.width}`);
    await opened.settled();
  });

  test('the axis shows two rows that follow the zoom: months over weeks, weeks over days, days over hours', async () => {
    const { page } = opened;
    const axis = async () => {
      await drawn(page);
      return page.evaluate(() => ['upper', 'lower'].map((row) => [...document.querySelectorAll(`#axis .axis-${row} .axis-cell`)]
        .map((cell) => cell.textContent)));
    };
    const width = await page.$eval('#axis', (element) => element.getBoundingClientRect().width);
    // The whole plan, days -1.89 to 64.89 from Monday 2027-03-01 (a margin
    // of 3% each side): a week is 40 px or more and a day less than 22 for
    // any width from 382 to 1470 px.
    assert.ok(width >= 382 && width <= 678, `chart width ${width}`);
    await page.click('#zoom-fit');
    assert.deepEqual(await axis(), [
      ['February 2027', 'March 2027', 'April 2027', 'May 2027'],
      ['02-22', '03-01', '03-08', '03-15', '03-22', '03-29', '04-05', '04-12', '04-19', '04-26', '05-03'],
    ]);
    // Framing, days 26 to 36 with 0.3 each side (03-26T16:48 to
    // 04-06T07:12): days of 22 px or more, half days under 40 px.
    await page.dblclick('[data-activity-id="framing"] .label');
    assert.deepEqual(await axis(), [
      ['week of 2027-03-22', 'week of 2027-03-29', 'week of 2027-04-05'],
      ['26', '27', '28', '29', '30', '31', '1', '2', '3', '4', '5', '6'],
    ]);
    // Site survey, days 3 to 5 with 0.06 each side (03-03T22:34 to
    // 03-06T01:26): six hours take 40 px or more, three hours less.
    await page.dblclick('[data-activity-id="survey"] .label');
    const [upper, lower] = await axis();
    assert.deepEqual(upper, ['Wed 2027-03-03', 'Thu 2027-03-04', 'Fri 2027-03-05', 'Sat 2027-03-06']);
    assert.deepEqual(lower, ['18:00', ...Array(2).fill(['00:00', '06:00', '12:00', '18:00']).flat(), '00:00']);
    await page.click('#zoom-fit');
    await drawn(page);
  });

  test('the grid shows the chosen columns with the JSON figures; a header sorts the siblings', async () => {
    const { page } = opened;
    const json = JSON.parse(solve(['--format', 'json', '--start-date', '2027-03-01', house]).output);
    const activities = json.timeTypes[0].activities;
    await page.click('#columns-choice summary');
    for (const key of ['outline', 'id', 'start', 'finish', 'duration', 'totalFloat', 'freeFloat']) {
      await page.check(`#columns-menu input[value="${key}"]`);
    }
    await page.click('#columns-choice summary');
    await drawn(page);
    const headers = await page.$$eval('#columns-header .column-header', (buttons) => buttons.map((button) => button.textContent));
    assert.deepEqual(headers, ['Outline', 'Id', 'Start', 'Finish', 'Duration', 'Total float', 'Free float']);
    const cells = await page.$$eval('.row:not([hidden])', (rows) => Object.fromEntries(rows.map((row) => [row.dataset.activityId,
      [...row.querySelectorAll('.cell')].map((cell) => cell.textContent)])));
    // days after 2027-03-01 as dates; figures as the JSON gives them, a dash for none
    const date = (days) => new Date(Date.UTC(2027, 2, 1 + days)).toISOString().slice(0, 10);
    const figure = (value) => (value === null ? '–' : String(value));
    for (const activity of activities.filter((entry) => cells[entry.id])) {
      assert.deepEqual(cells[activity.id].slice(1), [activity.id, date(activity.start), date(activity.end),
        String(activity.end - activity.start), figure(activity.totalFloat), figure(activity.freeFloat)], activity.id);
    }
    assert.equal(cells.house[0], '0');
    assert.equal(cells.permit[0], '1');
    assert.equal(cells.excavation[0], '2.2', 'the second child of the second child');

    // The root's children: permit 10, site 16, shell 15, dry-in 0, services
    // 12, interior 10, landscaping 5, handover 0 (ties keep the model's order).
    const unsorted = await presentRows(page);
    const children = async () => (await presentRows(page)).filter((id) => ['permit', 'site', 'shell', 'dry-in', 'services', 'interior',
      'landscaping', 'handover'].includes(id));
    await page.click('#columns-header [data-sort="duration"]');
    await drawn(page);
    assert.deepEqual(await children(), ['dry-in', 'handover', 'landscaping', 'permit', 'interior', 'services', 'shell', 'site']);
    const rows = await presentRows(page);
    assert.deepEqual(rows.slice(rows.indexOf('site') + 1), ['survey', 'excavation', 'foundation'], 'children follow their parent, sorted');
    await page.click('#columns-header [data-sort="duration"]');
    await drawn(page);
    assert.deepEqual(await children(), ['site', 'shell', 'services', 'permit', 'interior', 'landscaping', 'dry-in', 'handover']);
    await page.click('#columns-header [data-sort="duration"]');
    await drawn(page);
    assert.deepEqual(await presentRows(page), unsorted, 'a third click goes back to the model order');
  });

  test('bars carry their labels where they fit; milestones their date', async () => {
    const { page } = opened;
    await page.click('#zoom-fit');
    await drawn(page);
    const label = (id) => page.$eval(`[data-activity-id="${id}"]`, (row) => {
      const text = row.querySelector('.bar-label');
      return text ? text.textContent : null;
    });
    assert.equal(await label('framing'), 'Framing');
    // Weathertight is the milestone at day 41
    assert.equal(await label('dry-in'), '2027-04-11');
    await page.selectOption('#bar-labels', 'dates');
    await page.dblclick('[data-activity-id="framing"] .label');
    await drawn(page);
    assert.equal(await label('framing'), '2027-03-27 – 2027-04-06');
    // Every label stays inside the chart and off its bar, or wholly inside a task's bar.
    const placements = await page.$$eval('.row:not([hidden]) .track', (tracks) => tracks.map((track) => {
      const text = track.querySelector('.bar-label');
      if (!text) return 'none';
      const box = text.getBoundingClientRect();
      const bar = track.querySelector('.bar').getBoundingClientRect();
      const chart = track.getBoundingClientRect();
      const inChart = box.left >= chart.left - 0.5 && box.right <= chart.right + 0.5;
      const clear = box.right <= bar.left + 0.5 || box.left >= bar.right - 0.5 || (box.left >= bar.left && box.right <= bar.right);
      return inChart && clear ? 'ok' : `${text.textContent} at ${box.left}-${box.right}, bar ${bar.left}-${bar.right}`;
    }));
    assert.ok(placements.every((placement) => placement === 'ok' || placement === 'none'), placements.join('; '));
    await page.selectOption('#bar-labels', 'none');
    await drawn(page);
    assert.equal(await page.locator('.bar-label').count(), 0);
    await page.selectOption('#bar-labels', 'name');
    await drawn(page);
  });

  test('every link can be shown', async () => {
    const { page } = opened;
    // the model's relations: predecessors, start-start, end-end and delay links
    const model = JSON.parse(fs.readFileSync(house, 'utf8'));
    let relationCount = 0;
    const count = (activity) => {
      for (const key of ['predecessors', 'startStart', 'endEnd', 'delay']) relationCount += (activity[key] ?? []).length;
      for (const child of activity.children ?? []) count(child);
    };
    count(model.root);
    await page.click('[data-activity-id="services"] .toggle');
    await page.click('[data-activity-id="handover"] .label');
    await page.mouse.move(5, 5);
    await page.check('#show-all-links');
    await drawn(page);
    assert.equal(await page.locator('#links path.link').count(), relationCount);
    await page.uncheck('#show-all-links');
    await page.click('[data-activity-id="services"] .toggle');
    await drawn(page);
    assert.ok(await page.locator('#links path.link').count() < relationCount);
  });

  test('the overview shows the window over the whole plan; dragging it moves the chart', async () => {
    const { page } = opened;
    await page.click('#zoom-fit');
    await page.click('#zoom-in');
    await drawn(page);
    const strip = await page.$eval('#overview', (element) => element.getBoundingClientRect());
    const box = await page.$eval('#overview .overview-window', (element) => element.getBoundingClientRect());
    // The strip spans the plan as a fit does: a zoom of 1.5 shows two thirds of it.
    assert.ok(Math.abs(box.width - strip.width / 1.5) < 1, `window ${box.width} of ${strip.width}`);
    const bar = () => page.$eval('[data-activity-id="framing"] .bar', (element) => element.getBoundingClientRect().x);
    const before = await bar();
    await page.mouse.move(box.x + 20, box.y + 10);
    await page.mouse.down();
    await page.mouse.move(box.x + 60, box.y + 10, { steps: 4 });
    await page.mouse.up();
    await drawn(page);
    // 40 px of the strip are 40 px of the fitted chart, 60 px at a zoom of 1.5
    assert.ok(Math.abs(before - (await bar()) - 60) < 1, `the chart moved by ${before - (await bar())}`);
    const moved = await page.$eval('#overview .overview-window', (element) => element.getBoundingClientRect().x);
    assert.ok(Math.abs(moved - box.x - 40) < 1, 'the window followed the pointer');
    await page.click('#zoom-fit');
    await drawn(page);
  });
});

describe('the title and the marks of time', () => {
  test('the title is the root activity\'s name, with no path; a nameless root gives the file\'s name', async () => {
    const { page, settled } = await open(report('house-title', house).file);
    assert.equal(await page.title(), 'Family house');
    assert.equal(await page.textContent('#title'), 'Family house');
    assert.ok(!(await page.content()).includes(sourceDir), 'no folder of the machine in the page');
    await settled();
    await page.close();
    const model = writeModel('nameless root', { root: { id: 'r', name: '', children: [{ id: 'a', duration: 2 }] } });
    const nameless = await open(report('nameless', model).file);
    assert.equal(await nameless.page.title(), 'nameless root.json');
    await nameless.settled();
    await nameless.page.close();
  });

  // The x of a mark line, and the left of an activity's bar (a milestone's middle).
  const markX = (page, kind) => page.$eval(`#grid .${kind}`, (line) => line.getBoundingClientRect().left);
  const barStart = (page, id) => page.$eval(`[data-activity-id="${id}"] .bar`, (bar) => {
    const box = bar.getBoundingClientRect();
    return bar.classList.contains('milestone-bar') ? box.left + box.width / 2 : box.left;
  });

  test('the status line stands at --status-date, the finish and the deadline are marked', async () => {
    // 2027-03-27 is day 26, where Framing starts; the plan ends at 63 with Handover
    const file = report('house-status', house, ['--start-date', '2027-03-01', '--status-date', '2027-03-27', '--deadline', '66']).file;
    const { page, settled } = await open(file);
    assert.ok(Math.abs(await markX(page, 'status-line') - await barStart(page, 'framing')) < 1.5);
    assert.ok(Math.abs(await markX(page, 'finish-line') - await barStart(page, 'handover')) < 1.5);
    // The chart spans days 0 to 66 (the deadline); the deadline stands 3/63
    // of the finish's distance from the start after the finish.
    const start = await barStart(page, 'permit');
    const finish = await markX(page, 'finish-line');
    const expectedDeadline = finish + (finish - start) * 3 / 63;
    assert.ok(Math.abs(await markX(page, 'deadline-line') - expectedDeadline) < 1.5);
    await settled();
    await page.close();
  });

  test('without --status-date the line is at the viewer\'s today when the page opens; none without dates', async () => {
    const file = report('house-today', house, ['--start-date', '2027-03-01']).file;
    const page = await browser.newPage();
    // 2027-04-11 at midnight is day 41, the milestone Weathertight
    await page.clock.setFixedTime(new Date(2027, 3, 11, 0, 0));
    await page.goto(pathToFileURL(file).href);
    await page.waitForSelector('body[data-ready]');
    assert.ok(Math.abs(await markX(page, 'status-line') - await barStart(page, 'dry-in')) < 1.5);
    await page.close();
    const undated = await open(report('house-undated', house).file);
    assert.equal(await undated.page.locator('#grid .status-line').count(), 0);
    assert.equal(await undated.page.locator('#grid .finish-line').count(), 1, 'the finish is marked without dates too');
    await undated.settled();
    await undated.page.close();
  });
});

describe('late dates and float', () => {
  test('the critical path is marked as the tool computes it, and can be hidden', async () => {
    const file = path.join(artefactDir, 'house-float.html');
    assert.equal(solve(['--html', file, house]).status, 0);
    // the figures as the JSON output gives them
    const json = JSON.parse(solve(['--format', 'json', house]).output);
    const activities = json.timeTypes[0].activities;
    const critical = activities.filter((activity) => activity.critical === true).map((activity) => activity.id);
    assert.ok(critical.length > 3 && critical.length < activities.length, critical.join(' '));
    const { page, settled } = await open(file);
    assert.ok(await page.isVisible('#critical-control'));
    await page.click('[data-activity-id="services"] .toggle');
    await drawn(page);
    const marked = await page.$$eval('.row.critical', (rows) => rows.map((row) => row.dataset.activityId));
    assert.deepEqual(marked, critical);

    // Links drawn between critical activities without a selection: every one
    // whose two ends are critical, and no other.
    const criticalSet = new Set(critical);
    const ids = activities.map((activity) => activity.id);
    const criticalLinks = await page.$$eval('#links path.link.critical', (paths) => paths.map((link) => `${link.dataset.from}>${link.dataset.to}`));
    assert.ok(criticalLinks.length > 5, criticalLinks.join(' '));
    for (const link of criticalLinks) {
      const [from, to] = link.split('>');
      assert.ok(criticalSet.has(from) && criticalSet.has(to) && ids.includes(from), link);
    }
    assert.equal(await page.locator('#links path.link:not(.critical)').count(), 0);
    await page.uncheck('#show-critical');
    await drawn(page);
    assert.equal(await page.locator('#links path.link').count(), 0, 'hidden on request');

    const survey = activities.find((activity) => activity.id === 'survey');
    await search(page, 'survey');
    const facts = await page.$$eval('#details .facts', (lists) => Object.fromEntries(
      [...lists[0].querySelectorAll('dt')].map((term) => [term.textContent, term.nextElementSibling.textContent])));
    assert.equal(facts['Total float'], String(survey.totalFloat));
    assert.equal(facts['Free float'], String(survey.freeFloat));
    assert.equal(facts['Late start'], String(survey.lateStart));
    assert.equal(facts.Critical, 'no');
    assert.equal(await page.locator('[data-activity-id="survey"] .float-bar').count(), 1, 'a float bar after it');
    await settled();
    await page.close();
  });

  test('the page and the SVG chart draw every total float, summaries\' too, as long as the figure', async () => {
    // A deadline 3 after the finish gives every activity, summaries too, a float.
    const options = ['--deadline', '66'];
    const { page, settled } = await open(report('house-deadline', house, options).file);
    const activities = JSON.parse(solve([...options, '--format', 'json', house]).output).timeTypes[0].activities;
    await page.click('[data-activity-id="services"] .toggle');
    await drawn(page);
    const svgFile = path.join(artefactDir, 'house-deadline.svg');
    assert.equal(solve([...options, '--gantt', svgFile, house]).status, 0);
    const svg = fs.readFileSync(svgFile, 'utf8');
    const svgRow = (id) => new RegExp(`<g class="row[^"]*" data-id="${id}">(.*?)</g>`).exec(svg)[1];
    const svgWidth = (id, kind) => {
      const found = new RegExp(`<rect class="${kind}" x="[-\\d.]+" y="[-\\d.]+" width="([\\d.]+)"`).exec(svgRow(id));
      return found ? Number(found[1]) : null;
    };
    const htmlWidth = (id, kind) => page.$eval(`[data-activity-id="${id}"]`, (row, kind) => {
      const bar = row.querySelector(`.${kind}`);
      return bar ? bar.getBoundingClientRect().width : null;
    }, kind);
    // Framing lasts 10
    const svgUnit = svgWidth('framing', 'task-bar') / 10;
    const htmlUnit = await htmlWidth('framing', 'bar') / 10;
    assert.ok(activities.some((activity) => activity.id === 'shell' && activity.totalFloat > 0), 'a summary among them');
    for (const activity of activities) {
      const expected = activity.totalFloat > 0 ? activity.totalFloat : null;
      // in units, to the drawings' resolution
      const units = (width, unit) => (width === null ? null : Math.abs(width / unit - expected) < 0.05 ? expected : width / unit);
      assert.equal(units(svgWidth(activity.id, 'float-bar'), svgUnit), expected, `${activity.id} in the SVG`);
      assert.equal(units(await htmlWidth(activity.id, 'float-bar'), htmlUnit), expected, `${activity.id} in the page`);
    }
    await settled();
    await page.close();
  });
});

describe('every solved time type', () => {
  test('the switch shows the bars and details of the chosen type', async () => {
    const file = path.join(artefactDir, 'house-all-types.html');
    const run = solve(['--all-types', '--html', file, '--format', 'csv', house]);
    assert.equal(run.status, 0, run.messages);
    // time_type,id,name,start,end for Framing in every type, from the tool's CSV
    const framing = run.output.split('\n').filter((line) => line.includes(',framing,')).map((line) => line.split(','));
    assert.equal(framing.length, 14);
    const { page, settled } = await open(file);
    const options = await page.$$eval('#time-type option', (elements) => elements.map((option) => option.textContent));
    assert.deepEqual(options, framing.map((row) => row[0]));
    await page.click('[data-activity-id="framing"] .label');
    const widths = new Set();
    for (const [timeType, , , start, end] of framing) {
      await page.selectOption('#time-type', { label: timeType });
      await drawn(page);
      const facts = await page.$$eval('#details .facts dd', (cells) => cells.map((cell) => cell.textContent));
      assert.deepEqual(facts.slice(1, 3), [start, end], `time type ${timeType}`);
      widths.add(Math.round(await page.$eval('[data-activity-id="framing"] .bar', (bar) => bar.getBoundingClientRect().width)));
    }
    assert.equal(widths.size, 3, 'three different durations of Framing (types 5 and 12, 7 and 14, the others)');
    await settled();
    await page.close();
  });
});

describe('a PSPLIB j120 project', () => {
  test('rows carry the job ids; every job selects', async () => {
    const expected = report('j120', j120);
    const { page, settled } = await open(expected.file);
    const present = await presentRows(page);
    assert.ok(present.length > 20, `rows fill the screen: ${present.length}`);
    assert.deepEqual(present, expected.ids.slice(0, present.length));
    await search(page, '122');
    assert.equal(await page.getAttribute('.row.selected', 'data-activity-id'), '122');
    const shown = await presentRows(page);
    assert.deepEqual(shown, expected.ids.slice(expected.ids.length - shown.length), 'scrolled to the end');
    await page.click('[data-activity-id="110"] .label');
    await drawn(page);
    assert.ok(await page.locator('#links path.link').count() > 0, 'links of the selected job');
    await page.screenshot({ path: path.join(artefactDir, 'j120-report.png') });
    await settled();
    await page.close();
  });
});

describe('large generated models', () => {
  // Opening the example is the reference for the time of the large one.
  test('a 10,000-activity report opens, scrolls and searches; rows drawn stay few', async () => {
    const expected = report('generated-10000', writeModel('generated-10000', generatedModel(10000)));
    assert.ok(expected.ids.length > 10000);
    const reference = await open(report('house-reference', house).file);
    await reference.page.close();
    const { page, settled, openMs } = await open(expected.file);
    console.log(`open time: ${expected.ids.length} activities ${openMs.toFixed(0)} ms; example (${21} activities) ${reference.openMs.toFixed(0)} ms`);

    const rowCount = () => page.locator('.row').count();
    assert.ok(await rowCount() < 150, 'only the rows on screen are drawn');
    // The tenth groups are collapsed: their tasks are folded away.
    const visibleIds = expected.ids.filter((id) => !/^g\d*9-t/.test(id));
    await page.$eval('#viewport', (viewport) => { viewport.scrollTop = viewport.scrollHeight; });
    // Drawn within two frames on a quiet machine; a loaded one may take more
    // before the scroll reaches the page, so the test waits for the last row.
    await page.waitForFunction((lastId) => [...document.querySelectorAll('.row:not([hidden])')]
      .some((row) => row.dataset.activityId === lastId), visibleIds[visibleIds.length - 1]);
    await drawn(page);
    const shown = await presentRows(page);
    assert.deepEqual(shown, visibleIds.slice(visibleIds.length - shown.length));
    assert.ok(await rowCount() < 150);

    await search(page, 'g59-t50');
    assert.equal(await page.getAttribute('.row.selected', 'data-activity-id'), 'g59-t50', 'search unfolds the collapsed group');
    await search(page, 'g59');
    assert.equal(await page.getAttribute('.row.selected', 'data-activity-id'), 'g59', 'an exact id comes first');
    await page.click('[data-activity-id="g59"] .toggle');
    await drawn(page);
    assert.ok(!(await presentRows(page)).some((id) => id.startsWith('g59-')), 'folding hides its children');

    // Zoomed in on the start, a hit near the end brings its row and its bar into view.
    await page.$eval('#viewport', (viewport) => { viewport.scrollTop = 0; });
    await page.click('#zoom-fit');
    for (let step = 0; step < 6; step++) await page.click('#zoom-in');
    await search(page, 'g97-t50');
    assert.equal(await page.getAttribute('.row.selected', 'data-activity-id'), 'g97-t50');
    const place = await page.evaluate(() => {
      const viewport = document.getElementById('viewport').getBoundingClientRect();
      const row = document.querySelector('.row.selected');
      const track = row.querySelector('.track').getBoundingClientRect();
      const bar = row.querySelector('.bar').getBoundingClientRect();
      const box = row.getBoundingClientRect();
      return { rowInView: box.top >= viewport.top && box.bottom <= viewport.bottom, barInView: bar.left >= track.left && bar.right <= track.right };
    });
    assert.deepEqual(place, { rowInView: true, barInView: true });
    await settled();
    await page.close();
  });

  test('a 100,000-activity report scrolls a frame at a time', async () => {
    const expected = report('generated-100000', writeModel('generated-100000', generatedModel(100000)));
    const { page, settled, openMs } = await open(expected.file);
    // A fast scroll: 240 pixels (ten rows) every frame, for two seconds.
    const gaps = await page.evaluate(() => new Promise((resolve) => {
      const viewport = document.getElementById('viewport');
      const times = [];
      let last = performance.now();
      const step = (now) => {
        times.push(now - last);
        last = now;
        viewport.scrollTop += 240;
        if (times.length < 120) requestAnimationFrame(step);
        else resolve(times.slice(1).sort((a, b) => a - b));
      };
      requestAnimationFrame(step);
    }));
    const median = gaps[gaps.length >> 1];
    const slowest = gaps[gaps.length - 1];
    console.log(`100,000 activities: open ${openMs.toFixed(0)} ms; time between frames while scrolling: median ${median.toFixed(1)} ms, ` +
      `95th percentile ${gaps[Math.floor(gaps.length * 0.95)].toFixed(1)} ms, slowest ${slowest.toFixed(1)} ms (60 frames a second: 16.7 ms)`);
    // The last scroll of the loop is drawn in the frames after it.
    await drawn(page);
    const shown = await presentRows(page);
    const visibleIds = expected.ids.filter((id) => !/^g\d*9-t/.test(id));
    const top = visibleIds.indexOf(shown[0]);
    assert.deepEqual(shown, visibleIds.slice(top, top + shown.length), 'the rows drawn are the ones scrolled to');
    assert.ok(top > 1000, `scrolled far: ${top}`);
    assert.ok(await page.locator('.row').count() < 150);
    await settled();
    await page.close();
  });
});

describe('the time to open', () => {
  // The page as it was before the grid, the labels, the marks, the overview
  // and the print (kept in reference/), given the same data, is the measure.
  // A benchmark, not a check: both figures are printed in every run, and the
  // goal of 1.2 times is asserted only when VKT_BROWSER_TIMING=check asks for
  // it, as a loaded machine slows one page more than the other at times.
  test('a 100,000-activity report opens, beside the reference page (goal: at most 1.2 times)', async () => {
    const current = report('generated-100000-open', writeModel('generated-100000-open', generatedModel(100000))).file;
    const html = fs.readFileSync(current, 'utf8');
    const opening = '<script type="application/json" id="schedule-data">';
    const dataStart = html.indexOf(opening) + opening.length;
    const data = html.slice(dataStart, html.indexOf('</script>', dataStart));
    const referencePage = fs.readFileSync(path.join(sourceDir, 'tests/browser/reference/report-page-before.html'), 'utf8');
    const reference = path.join(artefactDir, 'generated-100000-reference.html');
    fs.writeFileSync(reference, referencePage.replace('<!-- vkt:data -->', () => data));
    const times = { current: [], reference: [] };
    // The least of seven openings each, taken in turns: load on the machine
    // only ever adds to a time, and hits both pages alike.
    for (let round = 0; round < 7; round++) {
      for (const [name, file] of [['reference', reference], ['current', current]]) {
        const opened = await open(file);
        times[name].push(opened.openMs);
        await opened.settled();
        await opened.page.close();
      }
    }
    const least = (list) => Math.min(...list);
    console.log(`open 100,000 activities (least of 7): this page ${least(times.current).toFixed(0)} ms, reference page ${least(times.reference).toFixed(0)} ms`);
    console.log(`open time ratio: ${(least(times.current) / least(times.reference)).toFixed(2)} (goal at most 1.2)`);
    if (process.env.VKT_BROWSER_TIMING === 'check') {
      assert.ok(least(times.current) <= 1.2 * least(times.reference), JSON.stringify(times));
    }
  });
});

describe('printing', () => {
  // A landscape sheet less its margins of 10 mm, with 1 mm kept free: 189 mm
  // on A4 (210 mm), 194.9 mm on letter (215.9 mm). Below the title (8 mm)
  // and the axis (10 mm) rows of 5 mm: 34 on A4, 35 on letter. 300
  // activities and the root are 301 rows: 9 pages either way.
  const pdfPages = (file) => Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))[1]);
  const pdfSize = (file) => /Page size:\s+([\d.]+) x ([\d.]+)/.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' })).slice(1).map(Number);
  const pdfText = (file, page) => execFileSync('pdftotext', ['-f', String(page), '-l', String(page), file, '-'], { encoding: 'utf8' });
  let plan;
  before(() => {
    plan = writeModel('generated-300', generatedModel(300));
  });

  test('a 300-activity plan prints on 9 A4 landscape pages, each with the title and the axis', async () => {
    const expected = report('generated-300', plan, ['--start-date', '2027-03-01']);
    assert.equal(expected.ids.length, 301);
    const page = await browser.newPage();
    await page.goto(`${pathToFileURL(expected.file).href}#print`);
    await page.waitForSelector('body[data-ready]');
    const pages = await page.$$eval('#print .print-page', (sections) => sections.map((section) => ({
      title: section.querySelector('.print-title').textContent,
      axis: section.querySelectorAll('.print-axis .print-axis-cell').length > 0,
      rows: section.querySelectorAll('.print-row').length,
    })));
    assert.equal(pages.length, 9);
    assert.deepEqual(pages.map((entry) => entry.rows), [34, 34, 34, 34, 34, 34, 34, 34, 29]);
    pages.forEach((entry, index) => {
      assert.equal(entry.title, `Generated plan of 301 activitiespage ${index + 1} of 9`);
      assert.ok(entry.axis, `the axis on page ${index + 1}`);
    });
    const file = path.join(artefactDir, 'generated-300-print.pdf');
    fs.writeFileSync(file, await page.pdf({ preferCSSPageSize: true }));
    assert.equal(pdfPages(file), 9, 'the browser\'s print has as many pages as the layout');
    // A4 landscape: 297 x 210 mm, 841.9 x 595.3 points
    const [width, height] = pdfSize(file);
    assert.ok(Math.abs(width - 841.9) < 1 && Math.abs(height - 595.3) < 1, `${width} x ${height}`);
    // letter chosen in the page: 11 x 8.5 inches, 792 x 612 points
    await page.selectOption('#paper', 'letter');
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    fs.writeFileSync(file, await page.pdf({ preferCSSPageSize: true }));
    const [letterWidth, letterHeight] = pdfSize(file);
    assert.ok(Math.abs(letterWidth - 792) < 1 && Math.abs(letterHeight - 612) < 1, `${letterWidth} x ${letterHeight}`);
    await page.close();
  });

  test('--pdf writes the print through chromium: its pages hold the first and the last activities', () => {
    const file = path.join(artefactDir, 'generated-300.pdf');
    fs.rmSync(file, { force: true });
    const run = solve(['--pdf', file, '--paper', 'letter', '--start-date', '2027-03-01', '--format', 'csv', plan]);
    assert.equal(run.status, 0, run.messages);
    assert.equal(pdfPages(file), 9);
    // letter landscape: 11 x 8.5 inches, 792 x 612 points
    const [width, height] = pdfSize(file);
    assert.ok(Math.abs(width - 792) < 1 && Math.abs(height - 612) < 1, `${width} x ${height}`);
    const first = pdfText(file, 1);
    const last = pdfText(file, 9);
    assert.match(first, /Generated plan of 301 activities/);
    assert.match(first, /Task 0 of group 0\b/);
    assert.match(last, /Task 98 of group 2\b/);
    assert.match(last, /page 9 of 9/);
    assert.ok(!first.includes('Task 98 of group 2'), 'the last activity is on the last page only');
  });

  test('--pdf without chromium says so and writes nothing', () => {
    const file = path.join(artefactDir, 'no-chromium.pdf');
    fs.rmSync(file, { force: true });
    const run = spawnSync(tool, ['--pdf', file, house], { encoding: 'utf8', env: { ...process.env, PATH: '/nonexistent' } });
    assert.equal(run.status, 2);
    assert.match(run.stderr, /--pdf prints through chromium, which is not on PATH/);
    assert.equal(fs.existsSync(file), false);
  });
});

describe('a failed solve', () => {
  test('shows its warning as a banner and marks the activities of the loop', async () => {
    const model = writeModel('loop', { root: { id: 'P', name: 'Plan', children: [
      { id: 'A', name: 'A', duration: 1, predecessors: ['C'] },
      { id: 'B', name: 'B', duration: 1, predecessors: ['A'] },
      { id: 'C', name: 'C', duration: 1, predecessors: ['B'] },
      { id: 'D', name: 'D', duration: 1 }] } });
    const expected = report('loop', model, [], 1);
    const { page, settled } = await open(expected.file);
    assert.ok(await page.isVisible('#banner'));
    assert.match(await page.textContent('#banner'), /These constraints contradict each other, in a cycle through /);
    const marked = await page.$$eval('.row.in-loop', (rows) => rows.map((row) => row.dataset.activityId).sort());
    assert.deepEqual(marked, ['A', 'B', 'C']);
    await page.click('#banner button.goto >> text=B');
    assert.equal(await page.getAttribute('.row.selected', 'data-activity-id'), 'B');
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    assert.match(await page.textContent('#print .print-title'), /cannot be computed because the precedences form a loop/, 'the print says the solve failed');
    await settled();
    await page.close();
  });

  test('a solved schedule shows no banner', async () => {
    const { page, settled } = await open(report('house-plain', house).file);
    assert.equal(await page.isVisible('#banner'), false);
    await settled();
    await page.close();
  });
});

describe('names from the model', () => {
  test('are shown as text: markup in them neither runs nor loads anything', async () => {
    const hostile = ['</script><script>window.injected = 1</script>', '<img src="http://127.0.0.1:9/x.png" onerror="window.injected = 2">',
      '<!-- a comment', '\u2028line\u2029paragraph & "quotes"'];
    const model = writeModel('hostile', { root: { id: 'root</script>', name: hostile[0], children: hostile.slice(1).map((name, index) => (
      { id: `a${index}<b>`, name, duration: index + 1 })) } });
    const expected = report('hostile', model);
    const { page, settled } = await open(expected.file);
    assert.equal(await page.evaluate(() => window.injected), undefined);
    assert.deepEqual(await presentRows(page), expected.ids);
    const labels = await page.$$eval('.row .label', (elements) => elements.map((element) => element.textContent));
    assert.deepEqual(labels, hostile);
    await search(page, '<img');
    assert.equal(await page.textContent('#details h2'), hostile[1]);
    await settled();
    await page.close();
  });
});

describe('the risk view', () => {
  const houseRisk = path.join(sourceDir, 'examples/house-risk.json');
  // The page and the JSON figures of one risk run of `model`.
  function riskReport(name, model, expectedStatus = 0) {
    const file = path.join(artefactDir, `${name}.html`);
    const run = solve(['--risk', '2000', '--seed', '7', '--deadline', '70', '--format', 'json', '--html', file, model]);
    assert.equal(run.status, expectedStatus, run.messages);
    return { file, figures: JSON.parse(run.output) };
  }

  test('the finish histogram holds every successful sample; the S-curve rises; P50, P80 and P90 are marked in order', async () => {
    const { file, figures } = riskReport('house-risk', houseRisk);
    const { page, settled } = await open(file);
    assert.ok(await page.isVisible('#risk'));
    const counts = await page.$$eval('#risk-histogram .risk-bar', (bars) => bars.map((bar) => Number(bar.dataset.count)));
    assert.deepEqual(counts, figures.planFinish.histogram.counts);
    assert.equal(counts.reduce((sum, count) => sum + count, 0), figures.samples - figures.failedSamples);
    const curve = await page.$eval('#risk-histogram .risk-curve', (line) => line.getAttribute('points')
      .split(' ').map((point) => point.split(',').map(Number)));
    for (let index = 1; index < curve.length; index++) {
      assert.ok(curve[index][0] >= curve[index - 1][0] && curve[index][1] <= curve[index - 1][1], `the curve rises at ${index}`);
    }
    const marks = await page.$$eval('#risk-histogram .risk-mark', (groups) => groups.map((group) => ({
      k: Number(group.dataset.percentile), time: Number(group.dataset.time), x: Number(group.querySelector('line').getAttribute('x1')) })));
    assert.deepEqual(marks.map((mark) => [mark.k, mark.time]), [50, 80, 90].map((k) => [k, figures.planFinish.percentiles[k - 1]]));
    assert.ok(marks[0].x < marks[1].x && marks[1].x < marks[2].x);
    assert.equal(await page.getAttribute('#risk-histogram .risk-deadline', 'data-time'), '70');
    const facts = await page.textContent('#risk-facts');
    assert.match(facts, /2000 samples, seed 7/);
    assert.match(facts, new RegExp(`P80 ${figures.planFinish.percentiles[79]}`));
    assert.match(facts, new RegExp(`met in ${Math.round(figures.deadlineProbability * 1000) / 10} %`));
    await settled();
    await page.close();
  });

  test('the tornado shows the ten strongest drivers by their rank correlation; a bar selects its activity', async () => {
    const { file, figures } = riskReport('house-risk-drivers', houseRisk);
    const { page, settled } = await open(file);
    const expected = figures.activities.filter((activity) => activity.sensitivity !== null)
      .sort((first, second) => Math.abs(second.sensitivity) - Math.abs(first.sensitivity)).slice(0, 10);
    const drivers = await page.$$eval('#risk-tornado .risk-driver', (groups) => groups.map((group) => ({
      id: group.dataset.activityId, sensitivity: Number(group.dataset.sensitivity), negative: group.classList.contains('negative'),
      x: Number(group.querySelector('rect').getAttribute('x')) })));
    assert.deepEqual(drivers.map((driver) => driver.id), expected.map((activity) => activity.id));
    assert.deepEqual(drivers.map((driver) => driver.sensitivity), expected.map((activity) => activity.sensitivity));
    const center = Math.min(...drivers.filter((driver) => !driver.negative).map((driver) => driver.x));
    for (const driver of drivers) assert.equal(driver.negative, driver.sensitivity < 0, driver.id);
    for (const driver of drivers.filter((entry) => entry.negative)) assert.ok(driver.x < center, `${driver.id} grows to the left`);
    await page.click(`#risk-tornado .risk-driver[data-activity-id="${expected[0].id}"] rect`);
    assert.equal(await page.getAttribute('.row.selected', 'data-activity-id'), expected[0].id);
    assert.match(await page.textContent('#details'), new RegExp(`Sensitivity${Math.round(expected[0].sensitivity * 1000) / 1000}`));
    await settled();
    await page.close();
  });

  test('the grid\'s criticality column shows each activity\'s index; a page without a risk run has neither', async () => {
    const { file, figures } = riskReport('house-risk-criticality', houseRisk);
    const { page, settled } = await open(file);
    const headers = await page.$$eval('#columns-header .column-header', (buttons) => buttons.map((button) => button.textContent));
    assert.equal(headers.at(-1), 'Criticality');
    const cells = await page.$$eval('.row:not([hidden])', (rows) => Object.fromEntries(rows.map((row) => [row.dataset.activityId,
      [...row.querySelectorAll('.cell')].at(-1).textContent])));
    for (const activity of figures.activities.filter((entry) => cells[entry.id] !== undefined)) {
      assert.equal(cells[activity.id], `${Math.round(activity.criticality * 1000) / 10} %`, activity.id);
    }
    await settled();
    await page.close();

    const plain = await open(report('house-no-risk', house).file);
    assert.equal(await plain.page.isVisible('#risk'), false);
    assert.equal(await plain.page.$('#columns-menu input[value="criticality"]'), null);
    await plain.settled();
    await plain.page.close();
  });

  test('a run whose every sample fails says so and draws no finish', async () => {
    const model = writeModel('risk-all-fail', { root: { id: 'P', children: [
      { id: 'A', duration: 1, uncertainDuration: { distribution: 'uniform', min: 6, max: 10 },
        links: [{ activity: 'B', type: 'FF', lag: -100, maxLag: 1 }] },
      { id: 'B', duration: 2, links: [{ activity: 'A', type: 'SS', exactLag: 0 }] }] } });
    const { file } = riskReport('risk-all-fail', model, 1);
    const { page, settled } = await open(file);
    assert.match(await page.textContent('#risk-facts'), /2000 failed .*every sample failed/s);
    assert.equal((await page.$$('#risk-histogram .risk-bar')).length, 0);
    await settled();
    await page.close();
  });
});
