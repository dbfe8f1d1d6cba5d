// The address as a link: opened elsewhere it gives what the page showed,
// however the user got there; a link made by hand gives what typing it
// would, and never breaks the page.

import {
    test, expect,
    TIERS, watchErrors, open, calculate, chooseTax, expand, closeWindow, dismissBox, results,
    taxEnabled, settled, entryOf, errorBox, expansionWindow,
} from './page.js';

const ROAD = ['12', '7', '5', '3', '1'];
const THOUSAND = ['1000', '1000', '1000', '1000', '1000'];
// Inhabitants whose sum overflows at the first good: the calculation fails
// at its consumption stage after it wrote the inhabitants the tax reads.
const OVERFLOW_AT_FOOD = ['2000000000', '2000000000', '0', '0', '0'];
// Overflows at the fourth good (tobacco): the first three show its figures.
const OVERFLOW_AT_TOBACCO = ['-2000000000', '0', '0', '2000000000', '2000000000'];

// A calculation that fails part-way, its box closed.
async function failPartWay(page, entries) {
    await calculate(page, 1, entries);
    expect(await dismissBox(page)).toBe('Integer overflow.');
}
const taxOf = (page, tier) => page.getByRole('status', { name: `Steuer der ${tier}`, includeHidden: true });

// Opens the link in a new page: the same results, the same tax command, no
// box, no error, and the same address again once the page has run it.
async function opened(browser, link, before) {
    const other = await browser.newPage();
    const errors = watchErrors(other);
    await open(other, link);
    await settled(other);
    await expect(errorBox(other)).toBeHidden();
    expect(await results(other)).toEqual(before.results);
    expect(await taxEnabled(other)).toBe(before.taxEnabled);
    expect(other.url()).toBe(link);
    expect(errors).toEqual([]);
    return other;
}

const mode = (page, name) => page.getByRole('radio', { name, exact: true });

test.describe('the link gives what the page shows', () => {
    const rows = [
        {
            name: 'a mode changed without "Berechnen"',
            async act(page) {
                await calculate(page, 0, ['12']);
                await mode(page, 'Einwohner').check();
                await chooseTax(page, [1, 1, 1, 1, 1]);
            },
            async restored(page) {
                await expect(mode(page, 'Häuser')).toBeChecked();
                await expect(entryOf(page, 'Pioniere')).toHaveValue('12');
            },
        },
        {
            name: 'a failed entry followed by a good tax command',
            async act(page) {
                await calculate(page, 0, ['12']);
                await calculate(page, 1, ['12', 'abc']);
                expect(await dismissBox(page)).toBe("'abc' is not a valid integer value.");
                await chooseTax(page, [0, 0, 0, 0, 0]);
            },
            async restored(page) {
                await expect(mode(page, 'Häuser')).toBeChecked();
                await expect(entryOf(page, 'Siedler')).toHaveValue('0');
            },
        },
        {
            name: 'a failed expansion',
            async act(page) {
                await calculate(page, 0, ROAD);
                await expand(page, ['Nahrung (Brot)', 'Stoffe'], '2', '1');
                await expand(page, ['Parfüm'], 'abc', '1');
                expect(await dismissBox(page)).toBe("'abc' is not a valid integer value.");
                await closeWindow(expansionWindow(page));
                await calculate(page, 1, THOUSAND);
            },
            async restored(page) {
                await page.getByRole('button', { name: 'Bedarf an Material zur Expansion' }).click();
                const window = expansionWindow(page);
                await expect(window.getByRole('checkbox', { name: 'Stoffe' })).toBeChecked();
                await expect(window.getByRole('checkbox', { name: 'Parfüm' })).not.toBeChecked();
                await expect(window.getByRole('textbox', { name: 'Anzahl der zu besiedelnden Inseln' })).toHaveValue('2');
            },
        },
        {
            // The tax shows the inhabitants of the calculation before it.
            name: 'a tax of an earlier calculation',
            async act(page) {
                await calculate(page, 0, ROAD);
                await chooseTax(page, [1, 1, 1, 1, 1]);
                await calculate(page, 1, THOUSAND);
            },
            async restored(page) {
                await expect(entryOf(page, 'Pioniere')).toHaveValue('1000');
            },
        },
        {
            // It read the building counts of the start: all 0.
            name: 'an expansion before the first calculation',
            async act(page) {
                await expand(page, ['Nahrung (Brot)', 'Schmuck'], '3', '2');
                await closeWindow(expansionWindow(page));
                await calculate(page, 0, THOUSAND);
            },
        },
        {
            // The tax reads the failed calculation's inhabitants: 2000000000
            // pioneers at 0.66, where the last finished one gives 63,36.
            name: 'a tax after a calculation that failed part-way',
            async act(page) {
                await calculate(page, 0, ROAD);
                await failPartWay(page, OVERFLOW_AT_FOOD);
                await chooseTax(page, [0, 0, 0, 0, 0]);
                await expect(taxOf(page, 'Pioniere')).toHaveText('1320000000');
            },
        },
        {
            name: 'a tax and an expansion after a calculation that failed part-way, then another',
            async act(page) {
                await calculate(page, 0, ROAD);
                await failPartWay(page, OVERFLOW_AT_FOOD);
                await chooseTax(page, [1, 0, 2, 0, 1]);
                await expand(page, ['Nahrung (Brot)', 'Stoffe'], '1', '0');
                await closeWindow(expansionWindow(page));
                await calculate(page, 1, THOUSAND);
            },
            async restored(page) {
                await expect(taxOf(page, 'Pioniere')).toHaveText('1500000000');
            },
        },
        {
            name: 'a calculation that failed part-way and showed some of its figures',
            async act(page) {
                await calculate(page, 1, THOUSAND);
                await failPartWay(page, OVERFLOW_AT_TOBACCO);
                await expect(page.getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('16000000');
                await expect(page.getByRole('status', { name: 'Tabakwaren', exact: true })).toHaveText('12');
                await failPartWay(page, OVERFLOW_AT_FOOD);
            },
        },
        {
            name: 'failed calculations only',
            async act(page) {
                await calculate(page, 1, ['', '', '1,5']);
                expect(await dismissBox(page)).toBe("'1,5' is not a valid integer value.");
            },
            async restored(page) {
                expect(new URL(page.url()).hash).toBe('');
                await expect(entryOf(page, 'Bürger')).toHaveValue('0');
            },
        },
    ];
    for (const row of rows) {
        test(row.name, async ({ page, browser }) => {
            const errors = watchErrors(page);
            await open(page);
            await row.act(page);
            await settled(page);
            const link = page.url();
            expect(decodeURIComponent(link)).not.toMatch(/abc|1,5/);
            const other = await opened(browser, link, { results: await results(page), taxEnabled: await taxEnabled(page) });
            if (row.restored) await row.restored(other);
            expect(errors).toEqual([]);
        });
    }
});

// A hand-made link against the same inputs typed into a fresh page: the same
// results, the same box or none, the same address afterwards, no exception.
test.describe('a hostile link gives what typing it would', () => {
    const junk = [];
    for (let i = 0; junk.join('&').length < 10_240; ++i) junk.push(`k${i}=${'v%2'.repeat(12)}`);
    const rows = [
        {
            name: 'unknown keys',
            hash: 'x=1&Edit6=5&edit1=9&Form3.Edit3=4&__proto__=1&constructor=2&Button6.Edit1=7&RadioGroup1=1&Edit2=100',
            typed: (page) => calculate(page, 1, ['0', '100']),
        },
        {
            name: 'radio and check box indexes out of range',
            hash: 'RadioGroup1=2&Edit1=12&RadioGroup2=3&RadioGroup3=-1&RadioGroup4=1&RadioGroup5=01&RadioGroup6=1e0'
                + '&Form3.CheckBox1=2&Form3.CheckBox2=1&Form3.CheckBox3=true&Form3.Edit1=2',
            async typed(page) {
                await calculate(page, 0, ['12']);
                await chooseTax(page, [0, 0, 1, 0, 0]);
                await expand(page, ['Stoffe'], '2', '0');
            },
        },
        {
            name: '10,000 digits',
            hash: `RadioGroup1=0&Edit1=${'9'.repeat(10_000)}&RadioGroup2=${'1'.repeat(10_000)}`,
            typed: (page) => calculate(page, 0, ['9'.repeat(10_000)]),
            box: true,
        },
        {
            name: 'a 10 kB fragment',
            hash: `${junk.join('&')}&RadioGroup1=1&Edit5=40&Form3.Edit2=${'x'.repeat(3000)}`,
            async typed(page) {
                await calculate(page, 1, ['0', '0', '0', '0', '40']);
                await expand(page, [], '1', 'x'.repeat(3000));
            },
            box: true,
        },
        {
            name: 'broken percent-escapes',
            hash: '%ZZ=%&RadioGroup1=%&Edit1=%E2%82&Edit2=%%41&Edit3=7%25%',
            typed: (page) => calculate(page, 0, ['\uFFFD', '%A', '7%%']),
            box: true,
        },
        {
            name: 'escapes and plus signs',
            hash: 'RadioGroup1=%31&Edit1=%2B12&Edit2=0+7',
            typed: (page) => calculate(page, 1, ['+12', '0 7']),
            box: true,
        },
        {
            name: 'empty keys and values',
            hash: '&&=&=1&Edit1&RadioGroup1=&Form3.CheckBox8=',
            typed: (page) => calculate(page, 0, ['']),
        },
    ];
    for (const row of rows) {
        test(row.name, async ({ page, browser }) => {
            const errors = watchErrors(page);
            await open(page, `/#${row.hash}`);
            await settled(page);
            const box = await dismissBox(page);
            expect(box !== null).toBe(!!row.box);

            const typed = await browser.newPage();
            await open(typed);
            await row.typed(typed);
            expect(await dismissBox(typed)).toBe(box);
            await settled(typed);
            expect(await results(page)).toEqual(await results(typed));
            expect(await taxEnabled(page)).toBe(await taxEnabled(typed));
            expect(page.url()).toBe(typed.url());
            expect(errors).toEqual([]);
            // The page still works.
            await calculate(page, 0, ['10', '0', '0', '0', '0']);
            await expect(page.getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('0,64');
            await typed.close();
        });
    }
});

// Another link pasted into the same tab gives its own results, not a mix.
test('a new fragment in the same tab', async ({ page }) => {
    const errors = watchErrors(page);
    await open(page, '/#RadioGroup1=0&Edit1=12&Edit2=7&Edit3=5&Edit4=3&Edit5=1');
    await expect(page.getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('3,336');
    await expand(page, ['Nahrung (Brot)'], '1', '0');
    await closeWindow(expansionWindow(page));
    await page.evaluate(() => { location.hash = 'RadioGroup1=1&Edit1=100'; });
    await expect(page.getByRole('status', { name: 'Nahrung', exact: true })).toHaveText('0,8');
    await expect(page.locator('html[data-ready="true"]')).toBeAttached();
    await settled(page);
    expect(new URL(page.url()).hash).toBe(`#RadioGroup1=1&${TIERS.map((_, k) => `Edit${k + 1}=${k ? 0 : 100}`).join('&')}`);
    expect((await results(page))['Form3-Label1']).toBe('0');
    expect(errors).toEqual([]);
});
