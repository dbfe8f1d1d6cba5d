// The calculator page. Its markup is written at build time from the core's
// tables (prerender.mjs), which lie beside it in the page; this wires it up.
// Every number comes from the core's Calculator, which holds the fields by
// their desktop names. The inputs of each command's last success live in the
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

// --- commands ------------------------------------------------------------

// Each command's inputs by their desktop names: a choice's number of items
// (a check box has two), or null for an entry. The expansion window's
// controls carry its name in their ids.
const commands = [
    {
        name: 'main', prefix: '', id: '', again: 'Button1.',
        inputs: {
            [T.populationModeChoice]: L.populationModes.length,
            ...Object.fromEntries(L.tiers.map((t) => [t.entry, null])),
        },
    },
    {
        name: 'tax', prefix: '', id: '',
        inputs: Object.fromEntries(L.tiers.map((t) => [t.taxChoice, L.taxLevels.length])),
        reads: { command: 'main', prefix: 'Button6.' },
    },
    {
        name: 'expansion', prefix: 'Form3.', id: 'Form3-',
        inputs: {
            ...Object.fromEntries(L.chainCosts.map((c) => [c.field, 2])),
            [T.islandsField]: null, [T.marketHousesField]: null,
        },
        reads: { command: 'main', prefix: 'Form3.Button1.' },
    },
];
const commandNamed = new Map(commands.map((c) => [c.name, c]));

// What the controls hold now, or (start) what the page itself set them to:
// what the user typed while the page loaded is no start value; or what they
// held (held: id -> value or checked) when a tap came before this script.
function inputsOf(command, start = false, held = null) {
    const value = (c) => (held ? held[c.id] : start ? c.defaultValue : c.value);
    const checked = (c) => (held ? held[c.id] : start ? c.defaultChecked : c.checked);
    const inputs = {};
    for (const [key, items] of Object.entries(command.inputs)) {
        const control = document.getElementById(command.id + key);
        if (items === null) {
            inputs[key] = value(control);
        } else if (control.type === 'checkbox') {
            inputs[key] = checked(control) ? 1 : 0;
        } else {
            const chosen = [...app.querySelectorAll(`input[name="${key}"]`)].find(checked);
            inputs[key] = chosen ? Number(chosen.value) : 0;
        }
    }
    return inputs;
}
// The controls set to these inputs, as a user would; those in keep (keys)
// keep what they hold.
function showInputs(command, inputs, keep) {
    for (const [key, value] of Object.entries(inputs)) {
        if (keep.has(key)) continue;
        const control = document.getElementById(command.id + key);
        if (command.inputs[key] === null) control.value = value;
        else if (control.type === 'checkbox') control.checked = value === 1;
        else document.getElementById(`${key}-${value}`).checked = true;
    }
}
for (const c of commands) c.start = inputsOf(c, true);
const taxButton = byId('Button6');
const errorBox = byId('error-box');

// A command given before the core is ready runs once it is, in order, with
// the inputs it was given (shown again where a link's replaced them, below):
// a tap on the first frame is never lost, and what is typed meanwhile stays
// typed. A box that one of them opens holds the rest until it is closed, as
// the desktop's modal box would.
let calc = null;
const waiting = [];
const whenReady = (f) => (calc && !waiting.length ? f() : waiting.push(f));
function runWaiting() {
    while (waiting.length) {
        waiting.shift()();
        if (errorBox.open) {
            errorBox.addEventListener('close', runWaiting, { once: true });
            return;
        }
    }
}
const userCommand = (name, held = null) => () => {
    const command = commandNamed.get(name);
    const inputs = inputsOf(command, false, held);
    if (calc && !waiting.length) runCommand(name, inputs);
    else waiting.push(() => { showInputs(command, inputs, typed.get(name)); runCommand(name, inputs); });
};
const on = (id, f) => byId(id).addEventListener('click', f);
// The buttons that give a command, by id.
const commandButtons = { Button1: 'main', Button6: 'tax', 'Form3-Button1': 'expansion' };
for (const [id, name] of Object.entries(commandButtons)) on(id, userCommand(name));
on('Button2', () => whenReady(saveReport));
on('Button4', () => whenReady(() => { preparePrint(); print(); }));
on('Button3', () => { if (!form2.open) form2.show(); form2.querySelector('textarea').focus(); });
on('Button5', () => { if (!form3.open) form3.showModal(); });
// Taps on the first frame before this script ran (index.html kept them):
// given now, in order, a command with what the controls held at its tap.
self.velmoraWired = true;
for (const { id, held } of self.velmoraEarlyTaps || []) {
    const name = commandButtons[id];
    if (name) userCommand(name, held)();
    else byId(id).click();
}

// --- the core ------------------------------------------------------------

// The module fetched while the page was parsed (the links in its head), the
// wasm compiled meanwhile (index.html); a failure shows the start's message
// and goes to the console.
function instantiate(create, compiled) {
    return new Promise((resolve, reject) => {
        create({
            instantiateWasm(imports, receive) {
                WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled)).catch(reject);
                return {};
            },
        }).then(resolve, reject);
    });
}
// The locale's decimal symbol, as the desktop reads the regional settings.
// The first call is made while the module is still on its way; the locale
// data it needs is loaded by then (index.html's worker) or loads now. A
// language Intl refuses ("C" from a system without a locale, an empty or
// malformed tag) gives the page's own, German, as does a browser without
// Intl.
function decimalSeparator() {
    for (const language of [navigator.language, document.documentElement.lang]) {
        try {
            const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === 'decimal');
            return (part ? part.value : '.').codePointAt(0);
        } catch {
            // the next
        }
    }
    return ','.codePointAt(0);
}
let Module;
let separator;
try {
    if (typeof WebAssembly !== 'object') throw new Error('this browser has no WebAssembly');
    const core = new URL('./velmora.mjs', import.meta.url).href;
    const loading = Promise.all([import(core).catch((e) => self.velmoraWhyFailed(e, core)), self.velmoraWasm]);
    separator = decimalSeparator();
    const [{ default: create }, compiled] = await loading;
    Module = await instantiate(create, compiled);
} catch (error) {
    // A request that failed or a file that arrived spoilt says so (index.html);
    // anything else at the start is what this browser lacks.
    self.velmoraStartFailed(typeof WebAssembly !== 'object' ? 'no-wasm' : (error && error.velmoraStart) || 'browser');
    throw error;
}
calc = new Module.Calculator();
Module.setDecimalSeparator(separator);
// Read again when the browser's language changes.
addEventListener('languagechange', () => Module.setDecimalSeparator(decimalSeparator()));

// --- the error box -------------------------------------------------------

const errorText = byId('error-text');
const errorOk = errorBox.querySelector('button');

function showError(message) {
    if (!message) return false;
    if (errorBox.open) return true; // one box at a time: a link's second failure shows none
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

// What a main calculation writes that the page shows or a later command
// reads: the results, and the inhabitants that the tax and the report read.
const mainFields = [...outputs.keys(), ...L.tiers.map((t) => t.copy)];
let mainTexts = null;

// Every result after a command, read in one call per sheet; whether the
// main sheet's fields changed.
function refresh() {
    const show = (map, all) => {
        let i = 0;
        for (const out of map.values()) {
            const text = all[i++];
            if (out.value !== text) out.value = text;
        }
    };
    const texts = calc.texts(mainFields.join('\n'));
    show(outputs, texts.split('\n'));
    show(expansionOutputs, calc.expansionTexts([...expansionOutputs.keys()].join('\n')).split('\n'));
    const changed = texts !== mainTexts;
    mainTexts = texts;
    return changed;
}

function loadInputs(command, inputs) {
    const expansion = command.name === 'expansion';
    for (const [key, value] of Object.entries(inputs)) {
        if (command.inputs[key] === null) (expansion ? calc.setExpansionText(key, value) : calc.setText(key, value));
        else (expansion ? calc.setExpansionChoice(key, value) : calc.setChoice(key, value));
    }
}
const run = {
    main: () => calc.calculate(),
    tax: () => calc.calculateTax(),
    expansion: () => calc.calculateMaterials(),
};
const plan = new fragment.Plan(commands);

// Written after the frame with the results: the browser takes its time over
// an address change, and the results need not wait for it.
let fragmentPending = false;
function saveFragment() {
    if (fragmentPending) return;
    fragmentPending = true;
    requestAnimationFrame(() => setTimeout(() => {
        fragmentPending = false;
        plan.write();
    }, 0));
}

// Hands a command's inputs to the core, runs it and shows the results; a
// success goes into the address with the inputs it used, a failure into
// the error box (unless quiet: a link's run that failed when it was made),
// and into the address too if it wrote fields before it failed.
function runCommand(name, inputs, quiet = false) {
    const command = commandNamed.get(name);
    loadInputs(command, inputs);
    const error = run[name]();
    const wrote = refresh();
    taxButton.disabled = !calc.taxEnabled();
    if (!error) plan.succeeded(name, inputs);
    else if (wrote && command.again) plan.failedPartly(name, inputs);
    if (!error || (wrote && command.again)) saveFragment();
    if (!quiet) showError(error);
    return !error;
}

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

// A link opens with the results it was made from: its commands run again,
// each as a user would run it (the tax only once it is enabled), and the
// address then says what the page shows; a control the user changed while
// the page loaded keeps what they gave it. Another link within the page is
// opened afresh, so that nothing of the old results stays. Then the
// commands given meanwhile.
const typed = new Map(commands.map((c) => {
    const now = inputsOf(c);
    return [c.name, new Set(Object.keys(now).filter((k) => String(now[k]) !== String(c.start[k])))];
}));
for (const step of plan.steps(location.hash)) {
    if (step.name === 'tax' && taxButton.disabled) continue;
    const command = commandNamed.get(step.name);
    showInputs(command, step.inputs, typed.get(step.name));
    runCommand(step.name, step.inputs, step.partly);
}
plan.write();
runWaiting();
addEventListener('hashchange', () => location.reload());
app.removeAttribute('aria-busy');
byId('start-loading').remove();
document.documentElement.dataset.ready = 'true';

// Its own bytes name the build: checked at every start, past any HTTP cache.
// Without a worker (a private window, some in-app browsers, storage denied,
// where Firefox throws at the mere look) the page works online all the same.
if (location.protocol !== 'file:') {
    try {
        navigator.serviceWorker?.register('sw.js', { updateViaCache: 'none' }).catch(() => {});
    } catch {
        // no worker
    }
}
