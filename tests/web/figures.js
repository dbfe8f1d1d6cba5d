// What the page must show, shared by the Playwright suite (Chromium) and the
// roads of every engine (engines/): the table of cases with the native
// core's answers (velmora_reference_report, written by run.sh), the
// expansion window's figures, and the layout check that runs inside a page.
// No browser API here: each runner brings its own.

import fs from 'node:fs';
import path from 'node:path';

const REFERENCE = process.env.VELMORA_WEB_REFERENCE;

export const TIERS = ['Pioniere', 'Siedler', 'Bürger', 'Kaufleute', 'Aristokraten'];
export const LEVELS = ['dunkelgrün', 'hellgrün', 'orange'];
export const CHAINS = ['Nahrung (Brot)', 'Stoffe', 'Alkohol', 'Rauchwaren', 'Lampenöl', 'Pralinen', 'Parfüm', 'Schmuck'];
export const MATERIALS = ['Holz', 'Werkzeug', 'Ziegel', 'Mamor'];

// After the case "thousand": the expansion window as it first opens, after
// "Berechnen" with its first-opening entries, and with every chain ticked.
export const EXPANSION_FIGURES = {
    opened: ['0', '0', '0', '0'],
    firstEntries: ['6', '4', '0', '0'],
    everyChain: ['698', '579', '566', '12'],
};

export const CASES = fs.readFileSync(process.env.VELMORA_WEB_CASES, 'utf8').split('\n')
    .filter((l) => l && !l.startsWith('#'))
    .map((l) => {
        const c = l.split('\t');
        while (c.length < 12) c.push('');
        return { name: c[0], mode: Number(c[1]), entries: c.slice(2, 7), levels: c.slice(7, 12).map(Number) };
    });
export const caseNamed = (name) => CASES.find((c) => c.name === name);

// The desktop's fields after the case (field -> text) and its error message, if any.
export function reference(name) {
    const fields = {};
    let error = null;
    for (const line of fs.readFileSync(path.join(REFERENCE, `${name}.fields`), 'utf8').split('\n')) {
        if (!line) continue;
        const tab = line.indexOf('\t');
        const [k, v] = [line.slice(0, tab), line.slice(tab + 1)];
        if (k === '!error') error = v;
        else fields[k] = v;
    }
    return { fields, error };
}
// The desktop's report file after the case ('initial': nothing calculated).
export const referenceFile = (name) => fs.readFileSync(path.join(REFERENCE, `${name}.txt`));

// Run inside the page (root: a CSS selector; the windows and the box are
// outside the page's main part): what a user would see wrong in the shown
// part: texts cut by their box, off the right edge or on top of each other,
// and a page that scrolls sideways.
export function findLayoutProblems(rootSelector) {
    const found = [];
    const doc = document.documentElement;
    if (doc.scrollWidth > doc.clientWidth) found.push(`horizontal scroll ${doc.scrollWidth} > ${doc.clientWidth}`);
    // Boxes of the visible texts: each text node's own rectangle.
    const boxes = [];
    const walker = document.createTreeWalker(document.querySelector(rootSelector), NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        if (!n.textContent.trim()) continue;
        const host = n.parentElement;
        if (!host.checkVisibility() || host.closest('dialog:not([open])')) continue;
        const range = document.createRange();
        range.selectNodeContents(n);
        for (const r of range.getClientRects()) {
            if (r.width && r.height) boxes.push({ text: n.textContent.trim(), r });
        }
        // Cut: the text is wider than the element that clips it.
        for (let e = host; e && e !== document.body; e = e.parentElement) {
            const style = getComputedStyle(e);
            if (style.overflowX !== 'visible' && e.scrollWidth > e.clientWidth + 1) {
                found.push(`cut: ${n.textContent.trim()}`);
                break;
            }
        }
        if (range.getBoundingClientRect().right > doc.clientWidth + 0.5) found.push(`off screen: ${n.textContent.trim()}`);
    }
    for (let i = 0; i < boxes.length; ++i) {
        for (let j = i + 1; j < boxes.length; ++j) {
            const a = boxes[i].r;
            const b = boxes[j].r;
            const dx = Math.min(a.right, b.right) - Math.max(a.left, b.left);
            const dy = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
            if (dx > 1 && dy > 1) found.push(`overlap: ${boxes[i].text} / ${boxes[j].text}`);
        }
    }
    return found;
}
