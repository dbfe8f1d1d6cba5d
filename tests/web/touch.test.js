// Thumbs and small screens: axe-core's WCAG 2.2 rules on every view at a
// desktop and two phone sizes; where the pointer is coarse, targets a thumb
// can hit and windows that fit the screen.

import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import {
    test, expect, watchErrors, open, calculate, chooseTax, expand, dismissBox, errorBox, expansionWindow, layoutProblems,
} from './page.js';

const SCREENSHOTS = process.env.VELMORA_WEB_SCREENSHOTS || process.env.VELMORA_WEB_OUT;
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const WCAG = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
const THOUSAND = ['1000', '1000', '1000', '1000', '1000'];

const SIZES = [
    { width: 1280, height: 800, kind: 'desktop' },
    { width: 360, height: 740, kind: 'phone' },
    { width: 740, height: 360, kind: 'phone' },
];

// Every view of the page, each reached as a user does from the one before
// (after a calculation, so that the numbers are shown): [name, selector of
// the part on top, steps].
const VIEWS = [
    ['rechner', '#app', async (page) => {
        await calculate(page, 0, THOUSAND);
    }],
    ['steuer', '#app', async (page) => {
        await chooseTax(page, [1, 1, 1, 1, 1]);
    }],
    ['produktionsketten', '#Form2', async (page) => {
        await page.getByRole('tab', { name: 'Rechner' }).click();
        await page.getByRole('button', { name: 'Produktionsketten' }).click();
        await expect(page.getByRole('dialog', { name: 'Produktionsketten' })).toBeVisible();
    }],
    ['expansion', '#Form3', async (page) => {
        await page.getByRole('dialog', { name: 'Produktionsketten' }).getByRole('button', { name: 'Schließen' }).click();
        await expand(page, ['Nahrung (Brot)', 'Parfüm'], '2', '1');
    }],
    ['fehler', '#error-box', async (page) => {
        await expansionWindow(page).getByRole('textbox', { name: 'Anzahl der Markthäuser' }).fill('zwei');
        await expansionWindow(page).getByRole('button', { name: 'Berechnen' }).click();
        await expect(errorBox(page)).toBeVisible();
    }],
];

async function axe(page) {
    // Evaluated, not added as a script: the page's policy refuses inline scripts.
    if (!await page.evaluate(() => 'axe' in window)) await page.evaluate(AXE);
    return page.evaluate((tags) => window.axe.run(document, { runOnly: { type: 'tag', values: tags } }), WCAG);
}

for (const size of SIZES) {
    const { width, height, kind } = size;
    const touch = kind === 'phone';
    test.describe(`${width} × ${height}${touch ? ', touch' : ''}`, () => {
        test.use({ viewport: { width, height }, hasTouch: touch, isMobile: touch });

        test('axe-core, WCAG 2.2 A and AA: no violation on any view', async ({ page }) => {
            const errors = watchErrors(page);
            await open(page);
            expect(await page.evaluate(() => matchMedia('(pointer: coarse)').matches)).toBe(touch);
            const violations = [];
            for (const [view, , reach] of VIEWS) {
                await reach(page);
                const found = await axe(page);
                for (const v of found.violations) {
                    violations.push(`${view}: ${v.id} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
                }
                // The target-size rule ran and found targets to check.
                expect(found.passes.map((r) => r.id), view).toContain('target-size');
                for (const r of found.incomplete) {
                    console.log(`${width}x${height} ${view}: to review: ${r.id} at ${r.nodes.map((n) => n.target.join(' ')).join(', ')}`);
                }
            }
            expect(violations).toEqual([]);
            expect(errors).toEqual([]);
        });

        test('screenshots of the windows and the box', async ({ page }) => {
            await open(page);
            for (const [view, root, reach] of VIEWS) {
                await reach(page);
                if (root === '#app') continue;
                // From its top: a scrolled window's content passes below its title bar.
                await page.locator(root).evaluate((w) => { w.scrollTop = 0; });
                expect(await layoutProblems(page, root), view).toEqual([]);
                await page.screenshot({ path: path.join(SCREENSHOTS, `web-${kind}-${view}-${width}x${height}.png`) });
            }
            expect(await dismissBox(page)).toBe("'zwei' is not a valid integer value.");
        });

        if (!touch) return;

        test('thumbs: targets of 24 px with room, commands of 44 px, entries in 16 px text', async ({ page }) => {
            await open(page);
            const problems = [];
            for (const [view, , reach] of VIEWS) {
                await reach(page);
                problems.push(...(await page.evaluate(() => {
                    const found = [];
                    // What the top layer leaves usable: the box, else a modal window, else all.
                    const top = document.querySelector('dialog[open]#error-box') || document.querySelector('dialog[open]:modal');
                    // A window that does not block the page covers what lies below it.
                    const windows = [...document.querySelectorAll('dialog[open]')].map((d) => [d, d.getBoundingClientRect()]);
                    const covered = (e, r) => windows.some(([d, w]) => !d.contains(e)
                        && r.left < w.right && w.left < r.right && r.top < w.bottom && w.top < r.bottom);
                    const targets = [...document.querySelectorAll('button, input, textarea, [role=tab]')]
                        .filter((e) => e.checkVisibility() && !e.closest('dialog:not([open])') && (!top || top.contains(e))
                            && !covered(e, e.getBoundingClientRect()));
                    const name = (e) => e.getAttribute('aria-label') || e.textContent.trim() || (e.labels && e.labels[0] && e.labels[0].textContent) || e.id;
                    const rects = targets.map((e) => e.getBoundingClientRect());
                    targets.forEach((e, i) => {
                        const r = rects[i];
                        if (r.width < 24 || r.height < 24) found.push(`small: ${name(e)} ${r.width}×${r.height}`);
                        if (e.tagName === 'BUTTON' && e.getAttribute('role') !== 'tab' && r.height < 44) found.push(`low command: ${name(e)} ${r.height}`);
                        if ((e.type === 'text' || e.tagName === 'TEXTAREA') && parseFloat(getComputedStyle(e).fontSize) < 16) found.push(`small text: ${name(e)}`);
                        // Room: 4 px at least to every other target.
                        rects.forEach((o, j) => {
                            if (j <= i) return;
                            const gapX = Math.max(o.left - r.right, r.left - o.right);
                            const gapY = Math.max(o.top - r.bottom, r.top - o.bottom);
                            if (Math.max(gapX, gapY) < 4) found.push(`crowded: ${name(e)} / ${name(targets[j])}`);
                        });
                    });
                    return found;
                })).map((p) => `${view}: ${p}`));
            }
            expect(problems).toEqual([]);
        });

        test('the windows fit, scroll and close', async ({ page }) => {
            await open(page);
            await calculate(page, 0, THOUSAND);
            const windows = [
                ['produktionsketten', '#Form2', page.getByRole('button', { name: 'Produktionsketten' })],
                ['expansion', '#Form3', page.getByRole('button', { name: 'Bedarf an Material zur Expansion' })],
            ];
            for (const [name, selector, command] of windows) {
                await command.click();
                const window = page.locator(selector);
                await expect(window).toBeVisible();
                // Inside the screen; its end reached by scrolling the window itself;
                // the close button still on the screen there.
                const seen = await window.evaluate((w) => {
                    const inside = (r) => r.top >= -0.5 && r.left >= -0.5 && r.bottom <= innerHeight + 0.5 && r.right <= innerWidth + 0.5;
                    const frame = inside(w.getBoundingClientRect());
                    w.scrollTop = w.scrollHeight;
                    const bottom = Math.max(...[...w.querySelectorAll('*')].map((e) => e.getBoundingClientRect().bottom));
                    const close = w.querySelector('.close').getBoundingClientRect();
                    return { frame, end: bottom <= Math.min(innerHeight, w.getBoundingClientRect().bottom) + 0.5, close: inside(close), x: close.x + close.width / 2, y: close.y + close.height / 2 };
                });
                expect(seen, name).toMatchObject({ frame: true, end: true, close: true });
                if (name === 'expansion' && width > height) {
                    await page.screenshot({ path: path.join(SCREENSHOTS, `web-phone-expansion-ende-${width}x${height}.png`) });
                }
                await page.touchscreen.tap(seen.x, seen.y);
                await expect(window).toBeHidden();
            }
        });

    });
}
