// One small interface over each engine's automation, so that the roads
// (roads.js) are written once:
//
//     const d = await launch('firefox' | 'webkit' | 'chromium', { work, base })
//     await d.open(address)           // waits until the page is ready or its start failed
//     await d.run(fn, ...args)        // fn's result, run inside the page (a promise is awaited)
//     await d.runSource(script)       // a script's text run in the page, as the driver's own
//                                     // (not the page's eval: a policy may forbid that)
//     await d.click(selector) / d.fill(selector, text) / d.press(key)
//     d.keysActivate                  // false where a pressed key activates nothing
//     await d.resize(width, height)   // the page's viewport, in CSS pixels
//     await d.screenshot(file)        // the whole page ({ whole: false }: the screen)
//     await d.download(selector)      // clicks; the downloaded file's name and bytes
//     d.takeErrors()                  // page errors and policy violations since the last call
//     await d.close()
//
// Firefox (Debian's firefox-esr) over WebDriver BiDi with puppeteer-core,
// Chromium (Debian's) with puppeteer-core too, WebKit (WebKitGTK's
// MiniBrowser) through WebKitWebDriver over WebDriver with
// selenium-webdriver. Everything a browser writes goes below WORK.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Machines are shared and busy: generous bounds, never a failure by themselves.
export const PATIENCE = 60_000;

export async function waitFor(what, probe, timeout = PATIENCE) {
    const end = Date.now() + timeout;
    for (;;) {
        const value = await probe();
        if (value) return value;
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await sleep(100);
    }
}

// Inside the page: uncaught exceptions, rejected promises, console errors
// and Content-Security-Policy violations, kept in the page until collected.
// Where the driver sees exceptions and the console itself (puppeteer) only
// the violations, from before the page's own scripts; elsewhere (WebDriver
// classic has no script that runs first) everything, once the page is ready:
// what fails before that fails the start, which the page shows itself.
function watchPage(everything) {
    if (window.__roadErrors) return;
    const errors = window.__roadErrors = [];
    addEventListener('securitypolicyviolation', (e) => {
        errors.push(`policy violation: ${e.violatedDirective} blocked ${e.blockedURI || e.sample}`);
    });
    if (!everything) return;
    addEventListener('error', (e) => {
        if (e instanceof ErrorEvent) errors.push(`exception: ${e.message}`);
    }, true);
    addEventListener('unhandledrejection', (e) => errors.push(`rejection: ${e.reason && e.reason.message || e.reason}`));
    const log = console.error;
    console.error = (...args) => {
        errors.push(`console: ${args.join(' ')}`);
        log.apply(console, args);
    };
}

// Ready, or a start that failed (the page's own message): the road then says so.
const READY = () => ['ready', 'failed'].find((s) => (s === 'ready'
    ? document.documentElement.dataset.ready === 'true'
    : document.documentElement.dataset.start === 'failed')) || null;

class Driver {
    // Whether a key pressed through the driver does what it does for a
    // user: puppeteer's keys in Firefox over BiDi reach the page as events
    // (keydown, keypress, keyup) but activate no button and close no dialog,
    // not even a plain <button> on a page of its own.
    keysActivate = true;

    constructor(name, base, work) {
        this.name = name;
        this.base = base;
        this.work = work;
        this.errors = [];
    }

    url(address) {
        return new URL(address, this.base).href;
    }

    // The page's own list, collected before it goes (a navigation drops it).
    async harvest() {
        try {
            const found = await this.run(() => {
                const e = window.__roadErrors || [];
                return e.splice(0, e.length);
            });
            this.errors.push(...(found || []));
        } catch {
            // No page yet, or one without script (about:blank).
        }
    }

    async takeErrors() {
        await this.harvest();
        return this.errors.splice(0, this.errors.length);
    }

    async open(address) {
        await this.harvest();
        const url = this.url(address);
        // From the same page, a new fragment alone would not load it anew.
        if (new URL(url).hash) await this.navigate('about:blank');
        await this.navigate(url);
        const state = await waitFor(`the page at ${address}`, () => this.run(READY));
        await this.run(watchPage, true);
        return state;
    }

    async download(selector) {
        const folder = this.downloads;
        const before = new Set(fs.readdirSync(folder));
        await this.click(selector);
        // Whole once no partial file is left and its size stays (Firefox
        // makes the empty file first, then writes NAME.part and renames it).
        let last = null;
        const name = await waitFor('the download', async () => {
            const now = fs.readdirSync(folder).filter((f) => !before.has(f));
            const done = now.find((f) => !/\.(part|download)$/.test(f));
            const state = done && !now.some((f) => f !== done) && JSON.stringify([done, fs.statSync(path.join(folder, done)).size]);
            const still = state && state === last;
            last = state;
            if (!still) await sleep(200);
            return still && done;
        });
        const file = path.join(folder, name);
        const bytes = fs.readFileSync(file);
        fs.rmSync(file);
        return { name, bytes };
    }
}

// Firefox and Chromium through puppeteer-core.
class PuppeteerDriver extends Driver {
    static async launch(name, { work, base }) {
        const puppeteer = (await import('puppeteer-core')).default;
        const profile = path.join(work, `${name}-profile`);
        const downloads = path.join(work, `${name}-downloads`);
        fs.rmSync(profile, { recursive: true, force: true });
        fs.rmSync(downloads, { recursive: true, force: true });
        fs.mkdirSync(downloads, { recursive: true });
        const options = name === 'firefox' ? {
            browser: 'firefox',
            executablePath: process.env.VELMORA_FIREFOX || '/usr/bin/firefox-esr',
            extraPrefsFirefox: {
                'intl.accept_languages': 'de-DE',
                'intl.locale.requested': 'de-DE',
                // Downloads straight into the folder, without asking.
                'browser.download.folderList': 2,
                'browser.download.dir': downloads,
                'browser.download.useDownloadDir': true,
                'browser.download.always_ask_before_handling_new_types': false,
                'browser.helperApps.neverAsk.saveToDisk': 'text/plain',
            },
        } : {
            browser: 'chrome',
            executablePath: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium',
            args: ['--disable-gpu', '--font-render-hinting=none', '--lang=de-DE',
                ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
        };
        const browser = await puppeteer.launch({
            ...options, headless: true, userDataDir: profile, protocolTimeout: 180_000,
        });
        const d = new PuppeteerDriver(name, base, work);
        d.keysActivate = name !== 'firefox';
        d.browser = browser;
        d.downloads = downloads;
        d.page = (await browser.pages())[0] || await browser.newPage();
        if (name === 'chromium') {
            const session = await d.page.createCDPSession();
            await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
        }
        d.page.setDefaultTimeout(PATIENCE);
        d.page.on('pageerror', (e) => d.errors.push(`exception: ${e.message}`));
        d.page.on('console', (m) => { if (m.type() === 'error') d.errors.push(`console: ${m.text()}`); });
        await d.page.evaluateOnNewDocument(watchPage, false);
        await d.resize(1280, 800);
        return d;
    }

    navigate(url) {
        return this.page.goto(url, { waitUntil: 'domcontentloaded', timeout: PATIENCE });
    }

    run(fn, ...args) {
        return this.page.evaluate(fn, ...args);
    }

    async runSource(script) {
        await this.page.evaluate(script);
    }

    click(selector) {
        return this.page.locator(selector).click();
    }

    async fill(selector, text) {
        await this.page.locator(selector).fill(text);
    }

    press(key) {
        return this.page.keyboard.press(key);
    }

    resize(width, height) {
        return this.page.setViewport({ width, height });
    }

    async screenshot(file, { whole = true } = {}) {
        await this.page.screenshot({ path: file, fullPage: whole });
    }

    async close() {
        await this.browser.close();
    }
}

// A free port on the loopback interface.
function freePort() {
    return new Promise((resolve, reject) => {
        const s = net.createServer();
        s.on('error', reject);
        s.listen(0, '127.0.0.1', () => {
            const { port } = s.address();
            s.close(() => resolve(port));
        });
    });
}

// WebKitGTK's MiniBrowser through WebKitWebDriver, on the X server of
// with-display.sh (MiniBrowser of WebKitGTK 4.1 has no headless mode).
class WebKitDriver extends Driver {
    static launches = 0;

    static async launch(name, { work, base, env }) {
        const { Builder, Capabilities } = await import('selenium-webdriver');
        const port = await freePort();
        const n = ++WebKitDriver.launches;
        const log = fs.openSync(path.join(work, `webkitwebdriver-${n}.log`), 'w');
        // A fresh home for the browser (its data, caches, downloads). Its GTK
        // theme shrinks MiniBrowser's tool bar, which otherwise keeps the
        // window at least 447 px wide: a phone's 360 px need it smaller.
        const home = path.join(work, `webkit-home-${n}`);
        fs.rmSync(home, { recursive: true, force: true });
        fs.mkdirSync(path.join(home, '.config/gtk-3.0'), { recursive: true });
        fs.writeFileSync(path.join(home, '.config/gtk-3.0/gtk.css'),
            '* { min-width: 0; min-height: 0; padding: 0; margin: 0; font-size: 1px; }\n');
        fs.writeFileSync(path.join(home, '.config/user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
        const xdg = {
            HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'), XDG_CACHE_HOME: path.join(home, '.cache'),
            XDG_DATA_HOME: path.join(home, '.local/share'), XDG_STATE_HOME: path.join(home, '.local/state'),
        };
        const server = spawn(process.env.VELMORA_WEBKITWEBDRIVER || '/usr/bin/WebKitWebDriver',
            [`--port=${port}`, '--host=127.0.0.1'], { stdio: ['ignore', log, log], env: { ...process.env, ...xdg, ...env } });
        // Not left behind by a run that ends without closing it.
        process.once('exit', () => server.kill());
        const d = new WebKitDriver(name, base, work);
        d.server = server;
        // The browser saves into the XDG download folder of its home, unasked.
        d.downloads = path.join(home, 'Downloads');
        fs.mkdirSync(d.downloads, { recursive: true });
        const caps = new Capabilities();
        caps.set('browserName', 'MiniBrowser');
        caps.set('webkitgtk:browserOptions', {
            binary: process.env.VELMORA_MINIBROWSER
                || `/usr/lib/${{ x64: 'x86_64', arm64: 'aarch64' }[process.arch]}-linux-gnu/webkit2gtk-4.1/MiniBrowser`,
            args: ['--automation'],
        });
        const address = `http://127.0.0.1:${port}`;
        await waitFor('WebKitWebDriver', () => fetch(`${address}/status`).then((r) => r.ok, () => false));
        d.driver = await new Builder().usingServer(address).withCapabilities(caps).build();
        await d.driver.manage().setTimeouts({ script: PATIENCE, pageLoad: PATIENCE });
        await d.resize(1280, 800);
        return d;
    }

    navigate(url) {
        return this.driver.get(url);
    }

    run(fn, ...args) {
        return this.driver.executeScript(`return (${fn}).apply(null, arguments);`, ...args);
    }

    async runSource(script) {
        await this.driver.executeScript(script);
    }

    async element(selector) {
        const { By } = await import('selenium-webdriver');
        return this.driver.findElement(By.css(selector));
    }

    async click(selector) {
        await (await this.element(selector)).click();
    }

    async fill(selector, text) {
        const e = await this.element(selector);
        await e.clear();
        if (text) await e.sendKeys(text);
    }

    async press(key) {
        const { Key } = await import('selenium-webdriver');
        await this.driver.actions().sendKeys(Key[key.toUpperCase()] || key).perform();
    }

    // The window holds the page and the browser's tool bar: sized so that
    // the page gets WIDTH × HEIGHT.
    async resize(width, height) {
        const window = this.driver.manage().window();
        await window.setRect({ width, height });
        const [w, h] = await this.run(() => [innerWidth, innerHeight]);
        if (w !== width || h !== height) await window.setRect({ width: 2 * width - w, height: 2 * height - h });
        const got = await this.run(() => [innerWidth, innerHeight]);
        if (got[0] !== width) throw new Error(`MiniBrowser's page is ${got[0]} px wide, not ${width}`);
    }

    // A screenshot holds what the window shows: a window as high as the page.
    async screenshot(file, { whole = true } = {}) {
        const [width, height] = await this.run(() => [innerWidth, innerHeight]);
        const pageHeight = whole ? await this.run(() => document.documentElement.scrollHeight) : height;
        if (pageHeight > height) await this.resize(width, pageHeight);
        // Drawn anew (at the new size): two frames, and a moment for the window.
        await this.run(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        await sleep(500);
        fs.writeFileSync(file, Buffer.from(await this.driver.takeScreenshot(), 'base64'));
        if (pageHeight > height) await this.resize(width, height);
    }

    async close() {
        try {
            await this.driver.quit();
        } finally {
            this.server.kill();
        }
    }
}

export async function launch(engine, options) {
    if (engine === 'webkit') return WebKitDriver.launch(engine, options);
    if (engine === 'firefox' || engine === 'chromium') return PuppeteerDriver.launch(engine, options);
    throw new Error(`no driver for ${engine}`);
}
