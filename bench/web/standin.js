// The benchmark's stand-in: a page with the calculator's fields (five
// entries and the mode, nine goods, 24 buildings, five tax levels, five
// taxes and the total) built the same way, computing with plain JavaScript
// numbers and no WebAssembly. What the real page costs beyond it is the
// core's module and its exact number texts.

import { el, resultRow } from './dom.js';

const RATES = [8, 13, 20, 30, 40];
const GOODS = [
    [0.008, 0.008, 0.008, 0.008, 0.008], [0.005, 0.005, 0.005, 0.0045, 0.004],
    [0, 0.005, 0.005, 0.0045, 0.00375], [0, 0.003, 0.003, 0.003, 0.003], [0, 0, 0.002, 0.002, 0.002],
    [0, 0, 0.002, 0.002, 0.002], [0, 0, 0, 0.002, 0.002], [0, 0, 0, 0.00145, 0.00145],
    [0, 0, 0, 0.0016, 0.0016],
];
// [source good or building index, divide?, factor, round up?]
const BUILDINGS = [
    ['g0', 1, 6, 1], ['b0', 0, 2, 0], ['b0', 0, 4, 0], ['g0', 1, 3, 1], ['b3', 0, 2, 0], ['g0', 1, 1, 1],
    ['g1', 1, 2, 1], ['b6', 0, 2, 0], ['g2', 1, 2, 1], ['b8', 0, 2, 0], ['g3', 1, 3, 1], ['b10', 0, 2, 0],
    ['g4', 1, 2, 1], ['b12', 1, 3, 1], ['g5', 1, 2, 1], ['b14', 0, 2, 1], ['b14', 0, 2, 1], ['g6', 1, 2, 1],
    ['b17', 1, 3, 1], ['b17', 0, 1, 1], ['b17', 0, 2, 1], ['g7', 1, 2, 1], ['b21', 1, 2, 1], ['b21', 1, 2, 1],
];
const TAX = [[0.66, 0.75, 0.81], [0.87, 0.97, 1.09], [1.22, 1.4, 1.53], [1.5, 1.76, 2.0], [2.23, 2.33, 2.5]];
const text = (x) => String(Number(x.toPrecision(15))).replace('.', ',');

const app = document.getElementById('app');
const entries = [];
const goods = [];
const buildings = [];
const taxes = [];
const levels = [];
const mode = [0, 1].map((i) => el('input', { type: 'radio', name: 'mode', id: `mode-${i}`, ...(i === 0 ? { checked: '' } : {}) }));
const p1 = el('section', { class: 'panel' }, el('fieldset', { class: 'radio-group' }, el('legend', {}, ' Auswahl '),
    ...mode.map((m, i) => el('span', { class: 'item' }, m, el('label', { for: m.id }, ['Häuser', 'Einwohner'][i])))));
for (let k = 0; k < 5; ++k) {
    const input = el('input', { type: 'text', value: '0', 'aria-label': `Stufe ${k}` });
    entries.push(input);
    p1.append(el('div', { class: 'tier-row' }, input));
}
const button = el('button', { type: 'button', class: 'calculate' }, 'Berechnen');
p1.append(button);
const p2 = el('section', { class: 'panel' });
for (let g = 0; g < 9; ++g) {
    const [row, out] = resultRow(`g${g}`, `Ware ${g}`, `Ware ${g}`, null);
    goods.push(out);
    p2.append(row);
}
const p3 = el('section', { class: 'panel' });
for (let b = 0; b < 24; ++b) {
    const [row, out] = resultRow(`b${b}`, `Gebäude ${b}`, `Gebäude ${b}:`, null);
    buildings.push(out);
    p3.append(row);
}
const p4 = el('section', { class: 'panel' });
for (let k = 0; k < 6; ++k) {
    if (k < 5) {
        const radios = [0, 1, 2].map((i) => el('input', { type: 'radio', name: `tax${k}`, value: String(i), ...(i === 0 ? { checked: '' } : {}) }));
        levels.push(radios);
        p4.append(el('fieldset', { class: 'radio-group' }, el('legend', {}, ' Steuerniveau '), ...radios));
    }
    const [row, out] = resultRow(`t${k}`, `Steuer ${k}`, null, null);
    taxes.push(out);
    p4.append(row);
}
app.replaceChildren(el('div', { class: 'TabSheet1' }, p1, p2, p3), p4);

function calculate() {
    const houses = mode[0].checked;
    const n = entries.map((e, k) => {
        const v = e.value === '' ? 0 : parseInt(e.value, 10);
        if (Number.isNaN(v)) throw new Error(`'${e.value}' is not a valid integer value`);
        return houses ? v * RATES[k] : v;
    });
    const g = GOODS.map((rates) => rates.reduce((s, r, k) => s + n[k] * r, 0));
    const b = [];
    BUILDINGS.forEach(([src, divide, factor, up], i) => {
        const v = src[0] === 'g' ? g[Number(src.slice(1))] : b[Number(src.slice(1))];
        const x = divide ? v / factor : v * factor;
        b.push(up ? Math.ceil(x - 1e-12) : x);
    });
    g.forEach((v, i) => { goods[i].value = text(v); });
    b.forEach((v, i) => { buildings[i].value = text(v); });
    let total = 0;
    n.forEach((v, k) => {
        const level = levels[k].findIndex((r) => r.checked);
        const t = v * TAX[k][level];
        total += t;
        taxes[k].value = text(t);
    });
    taxes[5].value = text(total);
}
button.addEventListener('click', calculate);

// Entries from the fragment, as the real page takes them.
const params = new URLSearchParams(location.hash.slice(1));
if (params.has('RadioGroup1')) {
    mode[Number(params.get('RadioGroup1'))].checked = true;
    entries.forEach((e, k) => { e.value = params.get(`Edit${k + 1}`) ?? '0'; });
    calculate();
}
app.removeAttribute('aria-busy');
document.documentElement.dataset.ready = 'true';
