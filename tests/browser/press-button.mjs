// Opens the key server's page in Debian's chromium, presses one button and waits until the page says
// the command was sent. Usage: node press-button.mjs <page url> <callback name>
// Exits 0 on success; any script error on the page fails the run, since the server joins the page's lines.

import { chromium } from 'playwright-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [url, command] = process.argv.slice(2);
if (!url || !command) {
    console.error('usage: node press-button.mjs <page url> <callback name>');
    process.exit(2);
}

function onPath(name) {
    for (const folder of (process.env.PATH || '').split(path.delimiter)) {
        const candidate = path.join(folder, name);
        try {
            fs.accessSync(candidate, fs.constants.X_OK);
            return candidate;
        } catch {
            // not in this folder
        }
    }
    return null;
}

const executablePath = onPath('chromium');
if (!executablePath) {
    console.error('press-button: no chromium on PATH');
    process.exit(1);
}

const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
];
if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kivo-browser-'));
let context;
let failed = false;
try {
    context = await chromium.launchPersistentContext(profile, {
        executablePath, headless: true, args, timeout: 60000,
    });
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(url, { waitUntil: 'load', timeout: 30000 });

    const buttons = await page.locator('button[data-command]').count();
    if (buttons < 40) {
        throw new Error(`the page shows ${buttons} command buttons`);
    }
    await page.locator(`button[data-command="${command}"]`).click({ timeout: 10000 });
    await page.locator('#status').filter({ hasText: `${command} sent` }).waitFor({ timeout: 15000 });
    if (errors.length > 0) {
        throw new Error(`script errors on the page: ${errors.join('; ')}`);
    }
    console.log(`press-button: ${command} sent from ${buttons} buttons`);
} catch (error) {
    console.error(`press-button: ${error.message}`);
    failed = true;
} finally {
    if (context) {
        await context.close();
    }
    fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
