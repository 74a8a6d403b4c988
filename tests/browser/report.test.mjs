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
    await page.mouse.up();
    await drawn(page);
    const panned = await bar();
    assert.ok(Math.abs(panned.x - zoomed.x - 100) < 1, `drag pans by 100 px: ${zoomed.x} -> ${panned.x}`);
    await page.dblclick('[data-activity-id="framing"] .label');
    await drawn(page);
    const spanned = await bar();
    assert.ok(spanned.width > track.width * 0.9, `a double click spans the activity across: ${spanned.width} of ${track.width}`);
    await page.click('#zoom-fit');
    await drawn(page);
    const labels = await page.$$eval('#axis .tick', (ticks) => ticks.map((tick) => tick.textContent));
    assert.ok(labels.some((label) => /^2027/.test(label)), labels.join(' '));
    assert.ok(labels.every((label) => /\d\d-\d\d$/.test(label)), labels.join(' '));
    await opened.settled();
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
    await page.$eval('#viewport', (viewport) => { viewport.scrollTop = viewport.scrollHeight; });
    await drawn(page);
    const shown = await presentRows(page);
    // The tenth groups are collapsed: their tasks are folded away.
    const visibleIds = expected.ids.filter((id) => !/^g\d*9-t/.test(id));
    assert.deepEqual(shown, visibleIds.slice(visibleIds.length - shown.length));
    assert.ok(await rowCount() < 150);

    await search(page, 'g59-t50');
    assert.equal(await page.getAttribute('.row.selected', 'data-activity-id'), 'g59-t50', 'search unfolds the collapsed group');
    await search(page, 'g59');
    assert.equal(await page.getAttribute('.row.selected', 'data-activity-id'), 'g59', 'an exact id comes first');
    await page.click('[data-activity-id="g59"] .toggle');
    await drawn(page);
    assert.ok(!(await presentRows(page)).some((id) => id.startsWith('g59-')), 'folding hides its children');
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
