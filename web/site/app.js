// The calculator page. Its structure is built from the core's tables
// (Module.layout()); every number comes from the core's Calculator, which
// holds the fields by their desktop names. The inputs of each command's last
// success live in the address's fragment, nothing is stored anywhere else.

import createVelmora from './velmora.mjs';
import { el, picture, resultRow } from './dom.js';
import * as fragment from './fragment.js';

const ERROR_TITLE = 'Velmora'; // the desktop's box is titled after its program file

const Module = await createVelmora();
const L = JSON.parse(Module.layout());
const calc = new Module.Calculator();
const app = document.getElementById('app');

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

const errorText = el('p', { id: 'error-text' });
const errorOk = el('button', { type: 'submit', autofocus: '' }, 'OK');
const errorBox = el('dialog', {
    id: 'error-box', role: 'alertdialog', 'aria-labelledby': 'error-title',
    'aria-describedby': 'error-text',
}, el('form', { method: 'dialog' },
    el('h2', { id: 'error-title' }, ERROR_TITLE),
    el('div', { class: 'error-body' }, el('span', { class: 'stop-icon', 'aria-hidden': 'true' }, '✕'), errorText),
    el('div', { class: 'buttons' }, errorOk)));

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
const expansionOutputs = new Map();

// Every result after a command, read in one call per sheet.
function refresh() {
    const show = (map, texts) => {
        const all = texts([...map.keys()].join('\n')).split('\n');
        let i = 0;
        for (const out of map.values()) out.value = all[i++];
    };
    show(outputs, (names) => calc.texts(names));
    show(expansionOutputs, (names) => calc.expansionTexts(names));
}

function entry(id, label, value) {
    return el('input', {
        id, name: id, type: 'text', value, autocomplete: 'off', spellcheck: 'false',
        inputmode: 'numeric', 'aria-label': label,
    });
}

function radioGroup(name, legend, items, checked, readerName) {
    const set = el('fieldset', { class: 'radio-group', id: name, 'aria-label': readerName || null },
        el('legend', {}, legend));
    items.forEach((item, i) => {
        const id = `${name}-${i}`;
        set.append(el('span', { class: 'item' },
            el('input', { type: 'radio', id, name, value: String(i), ...(i === checked ? { checked: '' } : {}) }),
            el('label', { for: id }, item)));
    });
    return set;
}

function choiceOf(name) {
    const c = app.querySelector(`input[name="${name}"]:checked`);
    return c ? Number(c.value) : 0;
}

// --- the calculator page -------------------------------------------------

const T = L.texts;
document.title = L.title;

const taxButton = el('button', { type: 'button', id: 'Button6', disabled: '', title: T.taxCommandHint }, T.calculate);

function entriesPanel() {
    const panel = el('section', { class: 'panel', id: 'Panel1', 'aria-labelledby': 'Label1' },
        el('h2', { id: 'Label1', class: 'heading' }, T.entriesHeading),
        radioGroup(T.populationModeChoice, T.populationMode, L.populationModes, 0));
    const rows = el('div', { class: 'tier-rows' });
    for (const tier of L.tiers) {
        rows.append(el('div', { class: 'tier-row' },
            el('label', { for: tier.entry, class: 'portrait' }, picture('tiers', tier.art, tier.name, 'png')),
            entry(tier.entry, tier.name, calc.text(tier.entry))));
    }
    panel.append(rows, el('button', { type: 'button', id: 'Button1', class: 'calculate' }, T.calculate));
    return panel;
}

function consumptionPanel() {
    const panel = el('section', { class: 'panel', id: 'Panel2', 'aria-labelledby': 'Label2' },
        el('h2', { id: 'Label2', class: 'heading' }, T.consumptionHeading),
        el('p', { id: 'Label3', class: 'heading' }, T.consumptionUnitHeading));
    const list = el('div', { class: 'goods' });
    for (const good of L.goods) {
        const [row, out] = resultRow(good.field, good.caption, good.caption,
            picture('goods', good.art, '', 'png'));
        outputs.set(good.field, out);
        list.append(row);
    }
    panel.append(list);
    return panel;
}

function chainGroup(chain) {
    const box = el('fieldset', { class: 'group chain' }, el('legend', {}, chain.caption));
    for (const row of chain.rows) {
        const label = el('label', { for: row.field, title: row.hint }, row.caption);
        const out = el('output', {
            id: row.field, 'aria-label': row.reader, 'aria-description': row.hint,
            'aria-live': 'off',
        }, '0');
        outputs.set(row.field, out);
        box.append(el('div', { class: 'row' }, label, out));
    }
    return box;
}

function buildingsPanels() {
    const chains = L.chains.map(chainGroup);
    const food = el('section', { class: 'panel', id: 'Panel3' },
        el('p', { id: 'Label13' }, T.foodChoiceNote),
        el('div', { class: 'groups food' }, ...chains.slice(0, 3)));
    const colonial = el('fieldset', { class: 'group colonial' },
        el('legend', {}, T.colonialCaption), el('p', { id: 'Label38' }, T.colonialNote));
    const commands = el('div', { class: 'commands' },
        el('button', { type: 'button', id: 'Button3' }, T.chainsCommand),
        el('button', { type: 'button', id: 'Button2' }, T.saveCommand),
        el('button', { type: 'button', id: 'Button4' }, T.printCommand),
        el('button', { type: 'button', id: 'Button5' }, T.expansionCommand));
    const others = el('section', { class: 'panel', id: 'Panel5' },
        el('div', { class: 'groups' }, ...chains.slice(3), colonial), commands);
    return el('div', { class: 'buildings', role: 'group', 'aria-labelledby': 'Panel4' },
        el('h2', { id: 'Panel4', class: 'panel heading' }, T.buildingsHeading), food, others);
}

function taxPage() {
    const page = el('div', { class: 'tax-rows' });
    L.tiers.forEach((tier) => {
        const [row, out] = resultRow(tier.tax, T.taxReaderPrefix + tier.name, null, null);
        outputs.set(tier.tax, out);
        page.append(el('div', { class: 'tax-row' },
            picture('tiers', tier.art, '', 'png'),
            el('div', {},
                radioGroup(tier.taxChoice, T.taxLevel, L.taxLevels, 0, T.taxLevelReaderPrefix + tier.name),
                row)));
    });
    const [total, totalOut] = resultRow(T.taxTotalField, T.taxTotalReaderName, null, null);
    outputs.set(T.taxTotalField, totalOut);
    total.prepend(el('span', { id: 'Label60', 'aria-hidden': 'true' }, T.taxTotal));
    return el('div', { class: 'tax-page' }, page,
        el('div', { id: 'Label58', class: 'rule', 'aria-hidden': 'true' }, '-'.repeat(T.taxRuleHyphens)),
        total,
        el('span', { class: 'tax-command', title: T.taxCommandHint }, taxButton),
        el('p', { id: 'Label61' }, T.taxNote));
}

// The rule keeps its hyphens and the desktop's width (306 px, or the
// screen's if that is narrower): the letters move closer together. Measured
// when its page is shown, so that the first frame waits for no layout.
function fitRule() {
    const rule = document.getElementById('Label58');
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
function tabs(pages) {
    const list = el('div', { role: 'tablist', class: 'tabs' });
    const panels = [];
    pages.forEach(([caption, id, content], i) => {
        const tab = el('button', {
            type: 'button', role: 'tab', id: `tab-${id}`, 'aria-controls': id,
            'aria-selected': String(i === 0), tabindex: i === 0 ? '0' : '-1',
        }, caption);
        list.append(tab);
        panels.push(el('section', {
            role: 'tabpanel', id, 'aria-labelledby': `tab-${id}`, class: `page ${id}`,
            ...(i === 0 ? {} : { hidden: '' }),
        }, content));
    });
    const select = (tab) => {
        for (const t of list.children) {
            const on = t === tab;
            t.setAttribute('aria-selected', String(on));
            t.tabIndex = on ? 0 : -1;
            document.getElementById(t.getAttribute('aria-controls')).hidden = !on;
        }
        fitRule();
        tab.focus();
    };
    list.addEventListener('click', (e) => { const t = e.target.closest('[role=tab]'); if (t) select(t); });
    list.addEventListener('keydown', (e) => {
        const all = [...list.children];
        const i = all.indexOf(document.activeElement);
        const step = { ArrowRight: 1, ArrowLeft: -1 }[e.key];
        if (i >= 0 && step) { e.preventDefault(); select(all[(i + step + all.length) % all.length]); }
    });
    return [list, ...panels];
}

// --- the secondary windows -----------------------------------------------

function closeButton(dialog) {
    const b = el('button', { type: 'button', class: 'close', 'aria-label': T.close, title: T.close }, '×');
    b.addEventListener('click', () => dialog.close());
    return b;
}

function chainsWindow() {
    const dialog = el('dialog', { id: 'Form2', class: 'window', 'aria-labelledby': 'Form2-title' });
    // Editable, as on the desktop; what the user types stays until the page goes.
    const memo = el('textarea', { id: 'Form2-Memo1', 'aria-labelledby': 'Form2-title', spellcheck: 'false' });
    memo.value = L.chainLines.map((l) => `${l}\n`).join('') + '\n';
    memo.setSelectionRange(0, 0); // opens at the first line
    dialog.append(el('div', { class: 'window-title' }, el('h2', { id: 'Form2-title' }, T.chainsTitle), closeButton(dialog)), memo);
    return dialog;
}

function expansionWindow() {
    const dialog = el('dialog', { id: 'Form3', class: 'window', 'aria-labelledby': 'Form3-title' });
    const choices = el('fieldset', { class: 'group choices' }, el('legend', {}, T.chainChoice));
    for (const c of L.chainCosts) {
        const id = `Form3-${c.field}`;
        choices.append(el('span', { class: 'item' },
            el('input', { type: 'checkbox', id, name: id }), el('label', { for: id }, c.caption)));
    }
    const count = (caption, field) => {
        const id = `Form3-${field}`;
        const legendId = `${id}-caption`;
        const input = entry(id, null, calc.expansionText(field));
        input.removeAttribute('aria-label');
        input.setAttribute('aria-labelledby', legendId);
        return el('fieldset', { class: 'group count' }, el('legend', { id: legendId }, caption), input);
    };
    const results = el('div', { class: 'materials' });
    for (const m of L.materials) {
        const [row, out] = resultRow(`Form3-${m.field}`, m.caption, m.caption,
            picture('materials', m.art, '', 'bmp'));
        expansionOutputs.set(m.field, out);
        results.append(row);
    }
    const inputs = el('div', { class: 'expansion-inputs' },
        choices, count(T.islands, T.islandsField), count(T.marketHouses, T.marketHousesField),
        el('button', { type: 'button', id: 'Form3-Button1', class: 'calculate' }, T.calculate));
    dialog.append(el('div', { class: 'window-title' }, el('h2', { id: 'Form3-title' }, T.expansionTitle), closeButton(dialog)),
        el('div', { class: 'expansion' }, inputs, results));
    return dialog;
}

// --- commands --------------------------------------------------------------

// Each command's inputs by their desktop names: a choice's number of items
// (a check box has two), or null for an entry. The expansion window's
// controls carry its name in their ids.
const commands = [
    {
        name: 'main', prefix: '', id: '',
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

// What the controls hold now.
function inputsOf(command) {
    const inputs = {};
    for (const [key, items] of Object.entries(command.inputs)) {
        const control = document.getElementById(command.id + key);
        if (items === null) inputs[key] = control.value;
        else if (control.type === 'checkbox') inputs[key] = control.checked ? 1 : 0;
        else inputs[key] = choiceOf(key);
    }
    return inputs;
}
// The controls set to these inputs, as a user would.
function showInputs(command, inputs) {
    for (const [key, value] of Object.entries(inputs)) {
        const control = document.getElementById(command.id + key);
        if (command.inputs[key] === null) control.value = value;
        else if (control.type === 'checkbox') control.checked = value === 1;
        else document.getElementById(`${key}-${value}`).checked = true;
    }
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
// the error box.
function runCommand(name, inputs) {
    const command = commandNamed.get(name);
    loadInputs(command, inputs);
    const error = run[name]();
    refresh();
    taxButton.disabled = !calc.taxEnabled();
    if (!error) {
        plan.succeeded(name, inputs);
        saveFragment();
    }
    showError(error);
    return !error;
}
const userCommand = (name) => () => runCommand(name, inputsOf(commandNamed.get(name)));
const mainCommand = userCommand('main');
const taxCommand = userCommand('tax');
const expansionCommand = userCommand('expansion');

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

const [tabList, calcPage, taxPageEl] = tabs([
    [T.calculatorPage, 'TabSheet1', [entriesPanel(), consumptionPanel(), buildingsPanels()]],
    [T.taxPage, 'TabSheet2', taxPage()],
]);
const form2 = chainsWindow();
const form3 = expansionWindow();
app.replaceChildren(el('h1', { class: 'title' }, L.title), tabList, calcPage, taxPageEl, form2, form3, errorBox);
refresh();

const on = (id, f) => document.getElementById(id).addEventListener('click', f);
on('Button1', mainCommand);
on('Button6', taxCommand);
on('Button2', saveReport);
on('Button4', () => { preparePrint(); print(); });
on('Button3', () => { if (!form2.open) form2.show(); form2.querySelector('textarea').focus(); });
on('Button5', () => { if (!form3.open) form3.showModal(); });
on('Form3-Button1', expansionCommand);
// Enter in an entry runs no command, as on the desktop.
app.addEventListener('keydown', (e) => { if (e.key === 'Enter' && e.target.matches('input[type=text]')) e.preventDefault(); });

// A link opens with the results it was made from: its commands run again,
// each as a user would run it (the tax only once it is enabled), and the
// address then says what the page shows. Another link within the page is
// opened afresh, so that nothing of the old results stays.
for (const c of commands) c.start = inputsOf(c);
for (const step of plan.steps(location.hash)) {
    if (step.name === 'tax' && taxButton.disabled) continue;
    const command = commandNamed.get(step.name);
    showInputs(command, step.inputs);
    runCommand(step.name, step.inputs);
}
plan.write();
addEventListener('hashchange', () => location.reload());
app.removeAttribute('aria-busy');
document.documentElement.dataset.ready = 'true';

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(() => {});
}
