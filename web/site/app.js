// The calculator page. Its markup is written at build time from the core's
// tables (prerender.mjs), which lie beside it in the page; this wires it up.
// Every number comes from the core's Calculator, which holds the fields by
// their desktop names. The entries of the last commands live in the
// address's fragment, nothing is stored anywhere else.

import { el } from './dom.js';
import * as fragment from './fragment.js';

const L = JSON.parse(document.getElementById('tables').textContent);
const T = L.texts;
const app = document.getElementById('app');
const byId = (id) => document.getElementById(id);

// --- what works before the module is ready -------------------------------

// The rule keeps its hyphens and the desktop's width (306 px, or the
// screen's if that is narrower): the letters move closer together. Measured
// when its page is shown, so that the first frame waits for no layout.
function fitRule() {
    const rule = byId('Label58');
    if (rule.closest('[role=tabpanel]').hidden) return;
    rule.style.letterSpacing = '0px';
    const natural = rule.getBoundingClientRect().width;
    const box = getComputedStyle(rule.parentElement);
    const room = rule.parentElement.clientWidth - parseFloat(box.paddingLeft) - parseFloat(box.paddingRight);
    const width = Math.min(306, room);
    rule.style.letterSpacing = `${(width - natural) / T.taxRuleHyphens}px`;
}
addEventListener('resize', fitRule);

// Tabs as the desktop's page control: arrow keys move between them.
const tabList = app.querySelector('[role=tablist]');
function selectTab(tab) {
    for (const t of tabList.children) {
        const on = t === tab;
        t.setAttribute('aria-selected', String(on));
        t.tabIndex = on ? 0 : -1;
        byId(t.getAttribute('aria-controls')).hidden = !on;
    }
    fitRule();
    tab.focus();
}
tabList.addEventListener('click', (e) => { const t = e.target.closest('[role=tab]'); if (t) selectTab(t); });
tabList.addEventListener('keydown', (e) => {
    const all = [...tabList.children];
    const i = all.indexOf(document.activeElement);
    const step = { ArrowRight: 1, ArrowLeft: -1 }[e.key];
    if (i >= 0 && step) { e.preventDefault(); selectTab(all[(i + step + all.length) % all.length]); }
});

const form2 = byId('Form2');
const form3 = byId('Form3');
for (const dialog of [form2, form3]) dialog.querySelector('.close').addEventListener('click', () => dialog.close());
form2.querySelector('textarea').setSelectionRange(0, 0); // opens at the first line
// Enter in an entry runs no command, as on the desktop.
app.addEventListener('keydown', (e) => { if (e.key === 'Enter' && e.target.matches('input[type=text]')) e.preventDefault(); });

// --- the core ------------------------------------------------------------

// Fetched and compiled while the page was parsed (the links in its head); a
// failure shows the start's message (index.html) and goes to the console.
let Module;
try {
    if (typeof WebAssembly !== 'object') throw new Error('this browser has no WebAssembly');
    Module = await (await import('./velmora.mjs')).default();
} catch (error) {
    self.velmoraStartFailed(typeof WebAssembly === 'object' ? 'load' : 'no-wasm');
    throw error;
}
const calc = new Module.Calculator();

// The locale's decimal symbol, as the desktop reads the regional settings;
// read again when the browser's language changes.
function readSeparator() {
    const part = new Intl.NumberFormat(navigator.language)
        .formatToParts(1.5).find((p) => p.type === 'decimal');
    Module.setDecimalSeparator((part ? part.value : '.').codePointAt(0));
}
readSeparator();
addEventListener('languagechange', readSeparator);

// --- the error box -------------------------------------------------------

const errorText = byId('error-text');
const errorBox = byId('error-box');
const errorOk = errorBox.querySelector('button');

function showError(message) {
    if (!message) return false;
    const back = document.activeElement;
    errorText.textContent = message;
    errorBox.addEventListener('close', () => back && back.focus && back.focus(), { once: true });
    errorBox.showModal();
    errorOk.focus();
    return true;
}

// --- fields --------------------------------------------------------------

const outputs = new Map(); // field -> <output> of the main sheet
for (const good of L.goods) outputs.set(good.field, byId(good.field));
for (const chain of L.chains) for (const row of chain.rows) outputs.set(row.field, byId(row.field));
for (const tier of L.tiers) outputs.set(tier.tax, byId(tier.tax));
outputs.set(T.taxTotalField, byId(T.taxTotalField));
const expansionOutputs = new Map();
for (const m of L.materials) expansionOutputs.set(m.field, byId(`Form3-${m.field}`));

// Every result after a command, read in one call per sheet.
function refresh() {
    const show = (map, texts) => {
        const all = texts([...map.keys()].join('\n')).split('\n');
        let i = 0;
        for (const out of map.values()) {
            const text = all[i++];
            if (out.value !== text) out.value = text;
        }
    };
    show(outputs, (names) => calc.texts(names));
    show(expansionOutputs, (names) => calc.expansionTexts(names));
}

function choiceOf(name) {
    const c = app.querySelector(`input[name="${name}"]:checked`);
    return c ? Number(c.value) : 0;
}

const taxButton = byId('Button6');

// --- commands --------------------------------------------------------------

function readMainEntries() {
    calc.setChoice(T.populationModeChoice, choiceOf(T.populationModeChoice));
    for (const tier of L.tiers) calc.setText(tier.entry, document.getElementById(tier.entry).value);
}
function readTaxLevels() {
    for (const tier of L.tiers) calc.setChoice(tier.taxChoice, choiceOf(tier.taxChoice));
}
function readExpansion() {
    for (const c of L.chainCosts) {
        calc.setExpansionChoice(c.field, document.getElementById(`Form3-${c.field}`).checked ? 1 : 0);
    }
    for (const f of [T.islandsField, T.marketHousesField]) {
        calc.setExpansionText(f, document.getElementById(`Form3-${f}`).value);
    }
}

const ran = { main: false, tax: false, expansion: false };

// Written after the frame with the results: the browser takes its time over
// an address change, and the results need not wait for it.
let fragmentPending = false;
function saveFragment() {
    if (fragmentPending) return;
    fragmentPending = true;
    requestAnimationFrame(() => setTimeout(() => {
        fragmentPending = false;
        writeFragment();
    }, 0));
}
function writeFragment() {
    const state = {};
    if (ran.main) {
        state[T.populationModeChoice] = choiceOf(T.populationModeChoice);
        for (const tier of L.tiers) state[tier.entry] = calc.text(tier.entry);
    }
    if (ran.tax) for (const tier of L.tiers) state[tier.taxChoice] = calc.choice(tier.taxChoice);
    if (ran.expansion) {
        for (const c of L.chainCosts) state[`Form3.${c.field}`] = calc.expansionChoice(c.field);
        for (const f of [T.islandsField, T.marketHousesField]) state[`Form3.${f}`] = calc.expansionText(f);
    }
    fragment.write(state);
}

// Reads a command's entries into the core, runs it and shows the results;
// a success goes into the address, a failure into the error box.
function runCommand(readEntries, command, name) {
    readEntries();
    const error = command();
    refresh();
    taxButton.disabled = !calc.taxEnabled();
    if (!error) { ran[name] = true; saveFragment(); }
    showError(error);
    return !error;
}
const mainCommand = () => runCommand(readMainEntries, () => calc.calculate(), 'main');
const taxCommand = () => runCommand(readTaxLevels, () => calc.calculateTax(), 'tax');
const expansionCommand = () => runCommand(readExpansion, () => calc.calculateMaterials(), 'expansion');

// The report is composed afresh at every save or print, as on the desktop.
function saveReport() {
    const blob = new Blob([calc.reportFile()], { type: 'text/plain;charset=windows-1252' });
    const a = el('a', { href: URL.createObjectURL(blob), download: T.reportFileName });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

const printout = document.getElementById('printout');
function preparePrint() {
    printout.replaceChildren();
    const lines = calc.reportLines();
    for (let i = 0; i < lines.size(); ++i) printout.append(el('div', { class: 'line' }, lines.get(i)));
    lines.delete();
}
addEventListener('beforeprint', preparePrint);

// --- assembling ------------------------------------------------------------

refresh();

const on = (id, f) => document.getElementById(id).addEventListener('click', f);
on('Button1', mainCommand);
on('Button6', taxCommand);
on('Button2', saveReport);
on('Button4', () => { preparePrint(); print(); });
on('Button3', () => { if (!form2.open) form2.show(); form2.querySelector('textarea').focus(); });
on('Button5', () => { if (!form3.open) form3.showModal(); });
on('Form3-Button1', expansionCommand);

// A link with entries opens with the same results.
function restore(state) {
    const set = (name, value) => {
        const input = document.getElementById(name);
        if (input) input.value = value;
    };
    const check = (name, index) => {
        const radio = document.getElementById(`${name}-${index}`);
        if (radio) radio.checked = true;
    };
    if (T.populationModeChoice in state) {
        check(T.populationModeChoice, state[T.populationModeChoice]);
        for (const tier of L.tiers) if (tier.entry in state) set(tier.entry, state[tier.entry]);
        if (!mainCommand()) return;
    }
    if (L.tiers.some((t) => t.taxChoice in state)) {
        for (const tier of L.tiers) if (tier.taxChoice in state) check(tier.taxChoice, state[tier.taxChoice]);
        taxCommand();
    }
    if (Object.keys(state).some((k) => k.startsWith('Form3.'))) {
        for (const c of L.chainCosts) {
            const box = document.getElementById(`Form3-${c.field}`);
            box.checked = state[`Form3.${c.field}`] === '1';
        }
        for (const f of [T.islandsField, T.marketHousesField]) {
            if (`Form3.${f}` in state) set(`Form3-${f}`, state[`Form3.${f}`]);
        }
        expansionCommand();
    }
}
restore(fragment.read());
// A link with other entries followed within the page.
addEventListener('hashchange', () => restore(fragment.read()));
app.removeAttribute('aria-busy');
byId('start-loading').remove();
document.documentElement.dataset.ready = 'true';

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    // Its own bytes name the build: checked at every start, past any HTTP cache.
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(() => {});
}
