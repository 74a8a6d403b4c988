// Opens the reports that scripts/report-screenshots.sh made and writes
// their pictures: node scripts/report-screenshots.mjs PAGES IMAGES
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from '../tests/browser/node_modules/playwright-core/index.mjs';

const [pages, images] = process.argv.slice(2);
const found = spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' });
if (found.status !== 0) throw new Error('chromium is not on PATH: run scripts/install-dependencies.sh');

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vkt-report-screenshots-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: found.stdout.trim().split('\n')[0],
  headless: true,
  viewport: { width: 1400, height: 800 },
  args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
// the pages load nothing; nothing may leave the machine either
await browser.route('**/*', (route) => (route.request().url().startsWith('file:') ? route.continue() : route.abort()));

// Opens `name`.html, lets `prepare` set it up, and writes `name`-report.png.
async function picture(name, prepare) {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.resolve(pages, `${name}.html`)).href);
  await page.waitForSelector('body[data-ready]');
  await prepare(page);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await page.mouse.move(0, 0);
  await page.screenshot({ path: path.join(images, `${name}-report.png`) });
  await page.close();
}

try {
  // the example with a selection, its links and lags, and the float column
  await picture('house', async (page) => {
    await page.click('[data-activity-id="painting"] .label');
  });
  // a PSPLIB project with its critical path and a job's links
  await picture('j120', async (page) => {
    await page.fill('#search', '110');
    await page.press('#search', 'Enter');
  });
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
