// Pictures of the page on a phone for the README: the board in portrait and in landscape,
// at noon, as the browser tests see it.
//   node web/screenshots.mjs     (after scripts/web; writes docs/phone-*.png)

import path from 'node:path';
import { devices } from 'playwright-core';

import { launchBrowser, openGameAs, repo, startServer, waitForRow } from './tests/support.mjs';

const server = await startServer();
const browser = await launchBrowser();
try {
  for (const [name, device] of [['phone-portrait', devices['Pixel 7']], ['phone-landscape', devices['Pixel 7 landscape']]]) {
    // Two device pixels to the CSS pixel keep the pictures small and still sharp.
    const { page, context } = await openGameAs(browser, server, { ...device, deviceScaleFactor: 2 });
    await waitForRow(page, 30, 'Press Any Key...');
    await page.getByRole('button', { name: 'Space', exact: true }).tap();
    await waitForRow(page, 7, '6 hidden 2 hidden 3 = 23');
    await page.getByRole('button', { name: '5', exact: true }).tap();
    await waitForRow(page, 7, '6 typed 5 2 hidden 3 = 23');
    await page.waitForTimeout(300);
    const file = path.join(repo, 'docs', `${name}.png`);
    await page.screenshot({ path: file });
    console.log(file);
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
