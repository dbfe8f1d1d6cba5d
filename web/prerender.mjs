// Assembles the site at build time (run by CMake at every build):
// - the page's markup from the core's tables (the layout program's JSON and
//   page.js) written into index.html, the tables beside it for app.js;
// - the module, the scripts and the style sheet under names with a hash of
//   their contents, the names they refer to each other by rewritten, so a
//   host may cache them for good;
// - the page's security policy, with the hashes of its inline scripts, and
//   _headers, the file of cache rules that some hosts read;
// - sw.js with the build's name (the version and a hash of every file) and
//   every file of the site with its hash.
//
//     node prerender.mjs SOURCE MODULE LAYOUT_PROGRAM SITE VERSION
//
// SOURCE: web/site; MODULE: the folder of velmora.mjs and velmora.wasm;
// LAYOUT_PROGRAM: velmora_layout.js; SITE: the site, whose artwork, icons
// and licences the build has copied there already; VERSION: the project's,
// 1.0.6.

import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [source, moduleDir, layoutProgram, site, version] = process.argv.slice(2);
if (!/^\d+\.\d+\.\d+$/.test(version ?? '')) throw new Error(`no project version: ${version}`);

// --- just enough of a document for dom.js's el() ---------------------------

const VOID = new Set(['input', 'img', 'meta', 'link', 'br']);
const escapeText = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const escapeAttr = (s) => escapeText(s).replace(/"/g, '&quot;');

class Element {
    constructor(tag) {
        this.tag = tag;
        this.attributes = new Map();
        this.children = [];
    }
    setAttribute(k, v) { this.attributes.set(k, String(v)); }
    removeAttribute(k) { this.attributes.delete(k); }
    append(...nodes) { this.children.push(...nodes.map((n) => (typeof n === 'string' ? n : n))); }
    prepend(...nodes) { this.children.unshift(...nodes); }
    set textContent(text) { this.children = [String(text)]; }
    get outerHTML() {
        let s = `<${this.tag}`;
        for (const [k, v] of this.attributes) s += v === '' ? ` ${k}` : ` ${k}="${escapeAttr(v)}"`;
        s += '>';
        if (VOID.has(this.tag)) return s;
        // The parser drops a line break right after <textarea>: one more keeps the first.
        if (this.tag === 'textarea' && String(this.children[0] ?? '').startsWith('\n')) s += '\n';
        for (const c of this.children) s += typeof c === 'string' ? escapeText(c) : c.outerHTML;
        return `${s}</${this.tag}>`;
    }
}
globalThis.document = { createElement: (tag) => new Element(tag) };

// --- the markup --------------------------------------------------------------

const data = JSON.parse(execFileSync(process.execPath, ['--no-experimental-fetch', layoutProgram], { encoding: 'utf8' }));
const { buildPage } = await import('./page.js');
const markup = buildPage(data.layout, data.values, data.expansionValues).map((e) => e.outerHTML).join('\n');
// What app.js needs of the tables; "<" escaped, so no text can end the script.
const tables = JSON.stringify(data.layout).replace(/</g, '\\u003c');

// --- files named by their contents ----------------------------------------

const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
fs.mkdirSync(site, { recursive: true });

// name -> bytes of the code files; the module's two from the module folder.
const code = new Map();
code.set('velmora.wasm', fs.readFileSync(path.join(moduleDir, 'velmora.wasm')));
code.set('velmora.mjs', fs.readFileSync(path.join(moduleDir, 'velmora.mjs')));
for (const f of fs.readdirSync(source).sort()) {
    if (/\.(js|css)$/.test(f) && f !== 'sw.js') code.set(f, fs.readFileSync(path.join(source, f)));
}

// A file is renamed once the files it names have their names: the wasm
// first, the module that loads it next, app.js after the scripts it imports.
const names = new Map(); // original name -> hashed name
const mentions = (text, name) => new RegExp(`(["'/])${name.replace(/\./g, '\\.')}(["'])`).test(text);
const rename = (text) => {
    for (const [from, to] of names) {
        text = text.replace(new RegExp(`(["'/])${from.replace(/\./g, '\\.')}(["'])`, 'g'), `$1${to}$2`);
    }
    return text;
};
while (names.size < code.size) {
    const before = names.size;
    for (const [name, bytes] of code) {
        if (names.has(name)) continue;
        const text = name.endsWith('.wasm') ? null : bytes.toString('utf8');
        if (text !== null && [...code.keys()].some((o) => o !== name && !names.has(o) && mentions(text, o))) continue;
        const out = text === null ? bytes : Buffer.from(rename(text));
        const dot = name.lastIndexOf('.');
        const hashed = `${name.slice(0, dot)}-${hash(out).slice(0, 12)}${name.slice(dot)}`;
        names.set(name, hashed);
        fs.writeFileSync(path.join(site, hashed), out);
    }
    if (names.size === before) throw new Error('the site\'s scripts name each other in a circle');
}

// Earlier builds' files of the same names go.
const ours = new Set(names.values());
const stem = [...names.keys()].map((n) => n.replace(/\.[^.]*$/, '').replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
const hashedName = new RegExp(`^(${stem.join('|')})-[0-9a-f]{12}\\.(js|mjs|wasm|css)$`);
for (const f of fs.readdirSync(site)) {
    if ((hashedName.test(f) && !ours.has(f)) || names.has(f) || f === 'sw-files.js') fs.rmSync(path.join(site, f));
}

// --- the page and the files it keeps its names for ---------------------------

let html = fs.readFileSync(path.join(source, 'index.html'), 'utf8');
html = rename(html)
    .replace(/<title>[^<]*<\/title>/, `<title>${escapeText(data.layout.title)}</title>`)
    .replace('<main id="app" aria-busy="true"></main>', `<main id="app" aria-busy="true">\n${markup}\n</main>`)
    .replace('<!-- tables -->', `<script type="application/json" id="tables">${tables}</script>`);

// --- the page's security policy ------------------------------------------------

// Scripts only from the site and the page's own inline scripts by their
// hashes (no handler attributes, no eval: the module is linked without
// it); the core compiled from its bytes; workers from the site (sw.js) and
// from a blob (the head's Intl worker); nothing else from anywhere. In the
// page itself, so that it holds on any host; a host that reads _headers
// sends it too, with what only a header can say.
const inlineScripts = [...html.matchAll(/<script(\s[^>]*)?>([\s\S]*?)<\/script>/g)]
    .filter(([, attributes = '']) => !/\bsrc=|type="application\/json"/.test(attributes))
    .map(([, , text]) => `'sha256-${crypto.createHash('sha256').update(text).digest('base64')}'`);
const policy = [
    "default-src 'none'",
    `script-src 'self' 'wasm-unsafe-eval' ${inlineScripts.join(' ')}`,
    "style-src 'self'",
    "img-src 'self'",
    "connect-src 'self'",
    "manifest-src 'self'",
    "worker-src 'self' blob:",
    "base-uri 'none'",
    "form-action 'none'",
];
if (!html.includes('<!-- policy -->')) throw new Error('index.html: no place for the security policy');
html = html.replace('<!-- policy -->', `<meta http-equiv="Content-Security-Policy" content="${policy.join('; ')}">`);
fs.writeFileSync(path.join(site, 'index.html'), html);
fs.copyFileSync(path.join(source, 'manifest.webmanifest'), path.join(site, 'manifest.webmanifest'));

// --- the service worker: its own bytes name the build ------------------------

const files = {};
const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
        const p = path.join(dir, e.name);
        if (e.isDirectory()) walk(p);
        else files[path.relative(site, p).split(path.sep).join('/')] = hash(fs.readFileSync(p)).slice(0, 16);
    }
};
walk(site);
delete files['sw.js'];
delete files['_headers'];

// --- _headers: each file's rule, once --------------------------------------

// Hashed names for good, everything else checked at every use. A host merges
// the headers of every rule that matches a path, so no two rules overlap:
// the hashed files and the files at the top by name, the folders as a whole.
const rules = new Map([['/', null]]);
for (const file of Object.keys(files)) {
    rules.set(file.includes('/') ? `/${file.slice(0, file.indexOf('/'))}/*` : `/${file}`, file);
}
rules.set('/sw.js', 'sw.js');
let headers = '# Read by hosts such as Netlify and Cloudflare Pages (web/prerender.mjs writes it).\n';
for (const [rule, file] of [...rules].sort(([a], [b]) => (a < b ? -1 : 1))) {
    headers += `${rule}\n`;
    const hashed = file && [...names.values()].includes(file);
    headers += `  Cache-Control: ${hashed ? 'public, max-age=31536000, immutable' : 'no-cache'}\n`;
    if (rule === '/' || rule === '/index.html') {
        headers += `  Content-Security-Policy: ${policy.join('; ')}; frame-ancestors 'none'\n`;
    }
}
fs.writeFileSync(path.join(site, '_headers'), headers);
const sorted = Object.fromEntries(Object.entries(files).sort(([a], [b]) => (a < b ? -1 : 1)));
const build = `${version}-${hash(JSON.stringify(sorted)).slice(0, 16)}`;
const sw = fs.readFileSync(path.join(source, 'sw.js'), 'utf8')
    .replace("const BUILD = '';", `const BUILD = '${build}';`)
    .replace('const FILES = {};', `const FILES = ${JSON.stringify(sorted, null, 1)};`);
fs.writeFileSync(path.join(site, 'sw.js'), sw);
