// The faithful stand-in: takes the place of the core's module in a copy of
// the site (run.sh), so that the page's own markup, style sheet, pictures
// and scripts run unchanged while every number is computed with plain
// JavaScript numbers, as in standin.js. The ratio of the page to it is what
// the core in WebAssembly costs. The tables (for a page that asks the module
// for them) come from the build's layout program, in layout.json beside it.

const RATES = [8, 13, 20, 30, 40];
const GOODS = [
    [0.008, 0.008, 0.008, 0.008, 0.008], [0.005, 0.005, 0.005, 0.0045, 0.004],
    [0, 0.005, 0.005, 0.0045, 0.00375], [0, 0.003, 0.003, 0.003, 0.003], [0, 0, 0.002, 0.002, 0.002],
    [0, 0, 0.002, 0.002, 0.002], [0, 0, 0, 0.002, 0.002], [0, 0, 0, 0.00145, 0.00145],
    [0, 0, 0, 0.0016, 0.0016],
];
const TAX = [[0.66, 0.75, 0.81], [0.87, 0.97, 1.09], [1.22, 1.4, 1.53], [1.5, 1.76, 2.0], [2.23, 2.33, 2.5]];
const MATERIALS = [[8, 2, 0, 0], [3, 5, 2, 0], [2, 4, 6, 1], [1, 3, 5, 3]];

export default async function createVelmora() {
    const data = await (await fetch(new URL('layout.json', import.meta.url))).json();
    const L = data.layout;
    const T = L.texts;
    let separator = ',';
    const text = (x) => String(Number(x.toPrecision(15))).replace('.', separator);

    class Calculator {
        constructor() {
            this.fields = { ...data.values };
            this.choices = {};
            this.expansion = { ...data.expansionValues };
            this.expansionChoices = {};
            this.tax = false;
        }
        text(f) { return this.fields[f] ?? ''; }
        texts(names) { return names.split('\n').map((f) => this.text(f)).join('\n'); }
        setText(f, t) { this.fields[f] = t; }
        choice(n) { return this.choices[n] ?? 0; }
        setChoice(n, i) { this.choices[n] = i; }
        expansionText(f) { return this.expansion[f] ?? ''; }
        expansionTexts(names) { return names.split('\n').map((f) => this.expansionText(f)).join('\n'); }
        setExpansionText(f, t) { this.expansion[f] = t; }
        expansionChoice(n) { return this.expansionChoices[n] ?? 0; }
        setExpansionChoice(n, i) { this.expansionChoices[n] = i; }
        taxEnabled() { return this.tax; }
        counts() {
            const houses = this.choice(T.populationModeChoice) === 0;
            return L.tiers.map((tier, k) => {
                const s = this.text(tier.entry);
                const v = s === '' ? 0 : Number(s);
                if (!/^\d*$/.test(s)) throw new Error(`'${s}' ist kein gültiger Integerwert`);
                return houses ? v * RATES[k] : v;
            });
        }
        calculate() {
            try {
                const n = this.counts();
                const g = GOODS.map((rates) => rates.reduce((s, r, k) => s + n[k] * r, 0));
                L.goods.forEach((good, i) => { this.fields[good.field] = text(g[i % g.length]); });
                let i = 0;
                for (const chain of L.chains) {
                    for (const row of chain.rows) this.fields[row.field] = text(Math.ceil(g[i++ % g.length] / 2 - 1e-12));
                }
                this.tax = true;
                return this.calculateTax();
            } catch (e) { return e.message; }
        }
        calculateTax() {
            const n = this.counts();
            let total = 0;
            L.tiers.forEach((tier, k) => {
                const t = n[k] * TAX[k][this.choice(tier.taxChoice)];
                total += t;
                this.fields[tier.tax] = text(t);
            });
            this.fields[T.taxTotalField] = text(total);
            return '';
        }
        calculateMaterials() {
            const islands = Number(this.expansion[T.islandsField]);
            const markets = Number(this.expansion[T.marketHousesField]);
            if (this.expansion[T.islandsField] === '' || Number.isNaN(islands)) return `'${this.expansion[T.islandsField]}' ist kein gültiger Integerwert`;
            const chains = L.chainCosts.filter((c) => this.expansionChoice(c.field)).length;
            L.materials.forEach((m, i) => {
                const r = MATERIALS[i % MATERIALS.length];
                this.expansion[m.field] = text(islands * r[0] + markets * r[1] + chains * (r[2] + r[3]));
            });
            return '';
        }
        reportLines() {
            const lines = [L.title, ...Object.entries(this.fields).map(([k, v]) => `${k}: ${v}`)];
            return { size: () => lines.length, get: (i) => lines[i], delete() {} };
        }
        reportFile() { return new TextEncoder().encode(this.reportLines().get(0)); }
        delete() {}
    }
    return {
        Calculator,
        layout: () => JSON.stringify(L),
        setDecimalSeparator: (c) => { separator = String.fromCodePoint(c); },
    };
}
