// Playwright Test in Debian's Chromium, headless; run.sh sets the site's
// address and the folders, all inside the build folder.
import { defineConfig } from '@playwright/test';

const args = ['--disable-gpu', '--font-render-hinting=none'];
// Chromium's sandbox needs user namespaces that root does not get here.
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

export default defineConfig({
    testDir: '.',
    testMatch: /.*\.test\.js$/,
    outputDir: process.env.VELMORA_WEB_OUT + '/results',
    // Machines are shared and busy: generous bounds, never a failure by themselves.
    timeout: 120_000,
    expect: { timeout: 30_000 },
    workers: 1,
    reporter: [['list']],
    use: {
        baseURL: process.env.VELMORA_WEB_URL,
        locale: 'de-DE',
        acceptDownloads: true,
        launchOptions: { executablePath: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium', args },
    },
});
