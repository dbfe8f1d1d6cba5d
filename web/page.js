// The calculator page's markup, built from the core's tables (layout.cpp) at
// build time (prerender.mjs), so that the first frame shows the whole page
// and its first results before the module is ready. app.js then only wires
// the elements up by their ids; these are the desktop's control names.

import { el, picture, resultRow } from './site/dom.js';

const ERROR_TITLE = 'Velmora'; // the desktop's box is titled after its program file

function errorBox() {
    return el('dialog', {
        id: 'error-box', role: 'alertdialog', 'aria-labelledby': 'error-title',
        'aria-describedby': 'error-text',
    }, el('form', { method: 'dialog' },
        el('h2', { id: 'error-title' }, ERROR_TITLE),
        el('div', { class: 'error-body' }, el('span', { class: 'stop-icon', 'aria-hidden': 'true' }, '✕'),
            el('p', { id: 'error-text' })),
        el('div', { class: 'buttons' }, el('button', { type: 'submit', autofocus: '' }, 'OK'))));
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
            // autocomplete off: a reload starts afresh, as the core does.
            el('input', { type: 'radio', id, name, value: String(i), autocomplete: 'off', ...(i === checked ? { checked: '' } : {}) }),
            el('label', { for: id }, item)));
    });
    return set;
}

// L: the core's tables; V, X: the texts of a fresh main and expansion sheet.
export function buildPage(L, V, X) {
    const T = L.texts;
    // A result with the text a fresh sheet shows.
    const result = (id, reader, caption, art, value) => {
        const [row, out] = resultRow(id, reader, caption, art);
        out.textContent = value;
        return row;
    };

    function entriesPanel() {
        const panel = el('section', { class: 'panel', id: 'Panel1', 'aria-labelledby': 'Label1' },
            el('h2', { id: 'Label1', class: 'heading' }, T.entriesHeading),
            radioGroup(T.populationModeChoice, T.populationMode, L.populationModes, 0));
        const rows = el('div', { class: 'tier-rows' });
        for (const tier of L.tiers) {
            rows.append(el('div', { class: 'tier-row' },
                el('label', { for: tier.entry, class: 'portrait' }, picture('tiers', tier.art, tier.name, 'png')),
                entry(tier.entry, tier.name, V[tier.entry])));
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
            list.append(result(good.field, good.caption, good.caption,
                picture('goods', good.art, '', 'png'), V[good.field]));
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
            }, V[row.field]);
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
            page.append(el('div', { class: 'tax-row' },
                picture('tiers', tier.art, '', 'png'),
                el('div', {},
                    radioGroup(tier.taxChoice, T.taxLevel, L.taxLevels, 0, T.taxLevelReaderPrefix + tier.name),
                    result(tier.tax, T.taxReaderPrefix + tier.name, null, null, V[tier.tax]))));
        });
        const total = result(T.taxTotalField, T.taxTotalReaderName, null, null, V[T.taxTotalField]);
        total.prepend(el('span', { id: 'Label60', 'aria-hidden': 'true' }, T.taxTotal));
        return el('div', { class: 'tax-page' }, page,
            el('div', { id: 'Label58', class: 'rule', 'aria-hidden': 'true' }, '-'.repeat(T.taxRuleHyphens)),
            total,
            el('span', { class: 'tax-command', title: T.taxCommandHint },
                el('button', { type: 'button', id: 'Button6', disabled: '', title: T.taxCommandHint }, T.calculate)),
            el('p', { id: 'Label61' }, T.taxNote));
    }

    // Tabs as the desktop's page control (app.js moves between them).
    function tabs(pages) {
        const list = el('div', { role: 'tablist', class: 'tabs' });
        const panels = [];
        pages.forEach(([caption, id, content], i) => {
            list.append(el('button', {
                type: 'button', role: 'tab', id: `tab-${id}`, 'aria-controls': id,
                'aria-selected': String(i === 0), tabindex: i === 0 ? '0' : '-1',
            }, caption));
            panels.push(el('section', {
                role: 'tabpanel', id, 'aria-labelledby': `tab-${id}`, class: `page ${id}`,
                ...(i === 0 ? {} : { hidden: '' }),
            }, content));
        });
        return [list, ...panels];
    }

    const closeButton = () => el('button', { type: 'button', class: 'close', 'aria-label': T.close, title: T.close }, '×');

    function chainsWindow() {
        // Editable, as on the desktop; what the user types stays until the page goes.
        return el('dialog', { id: 'Form2', class: 'window', 'aria-labelledby': 'Form2-title' },
            el('div', { class: 'window-title' }, el('h2', { id: 'Form2-title' }, T.chainsTitle), closeButton()),
            el('textarea', { id: 'Form2-Memo1', 'aria-labelledby': 'Form2-title', spellcheck: 'false' },
                L.chainLines.map((l) => `${l}\n`).join('') + '\n'));
    }

    function expansionWindow() {
        const choices = el('fieldset', { class: 'group choices' }, el('legend', {}, T.chainChoice));
        for (const c of L.chainCosts) {
            const id = `Form3-${c.field}`;
            choices.append(el('span', { class: 'item' },
                el('input', { type: 'checkbox', id, name: id, autocomplete: 'off' }), el('label', { for: id }, c.caption)));
        }
        const count = (caption, field) => {
            const id = `Form3-${field}`;
            const legendId = `${id}-caption`;
            const input = entry(id, null, X[field]);
            input.removeAttribute('aria-label');
            input.setAttribute('aria-labelledby', legendId);
            return el('fieldset', { class: 'group count' }, el('legend', { id: legendId }, caption), input);
        };
        const results = el('div', { class: 'materials' });
        for (const m of L.materials) {
            results.append(result(`Form3-${m.field}`, m.caption, m.caption,
                picture('materials', m.art, '', 'bmp'), X[m.field]));
        }
        const inputs = el('div', { class: 'expansion-inputs' },
            choices, count(T.islands, T.islandsField), count(T.marketHouses, T.marketHousesField),
            el('button', { type: 'button', id: 'Form3-Button1', class: 'calculate' }, T.calculate));
        return el('dialog', { id: 'Form3', class: 'window', 'aria-labelledby': 'Form3-title' },
            el('div', { class: 'window-title' }, el('h2', { id: 'Form3-title' }, T.expansionTitle), closeButton()),
            el('div', { class: 'expansion' }, inputs, results));
    }

    const [tabList, calcPage, taxPageEl] = tabs([
        [T.calculatorPage, 'TabSheet1', [entriesPanel(), consumptionPanel(), buildingsPanels()]],
        [T.taxPage, 'TabSheet2', taxPage()],
    ]);
    return [el('h1', { class: 'title' }, L.title), tabList, calcPage, taxPageEl,
        chainsWindow(), expansionWindow(), errorBox()];
}
