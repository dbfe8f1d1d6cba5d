// The roads (roads.js) in each engine named by VELMORA_WEB_ENGINES
// ("firefox webkit" unless told; "chromium" too), under node's test runner.
// tests/web/run.sh sets the folders (all below the build folder) and, for
// WebKit, the X server and the German locale. Every engine has a host of its
// own (below).

import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launch } from './drivers.js';
import { Host } from './host.js';
import { ROADS } from './roads.js';

const ENGINES = (process.env.VELMORA_WEB_ENGINES ?? 'firefox webkit').split(/\s+/).filter(Boolean);
const SITE = process.env.VELMORA_WEB_SITE;
const OUT = process.env.VELMORA_WEB_OUT;
const SCREENSHOTS = process.env.VELMORA_WEB_SCREENSHOTS || OUT;

for (const engine of ENGINES) {
    describe(engine, () => {
        const host = new Host(SITE, path.join(OUT, `${engine}-port`));
        const notes = [];
        const run = { engine, screenshots: SCREENSHOTS, host, note: (n) => notes.push(n) };
        let d;
        before(async () => {
            await host.start();
            d = await launch(engine, { work: OUT, base: host.base });
        });
        after(async () => {
            await d?.close();
            host.end();
            for (const n of notes) console.log(`${engine}: ${n}`);
        });
        for (const [name, road] of ROADS) {
            it(name, async () => {
                let failure = null;
                try {
                    await road(d, run);
                } catch (e) {
                    failure = e;
                }
                // No page error on any road, the failed ones included.
                const errors = [...await d.takeErrors(), ...host.takeReports()];
                if (failure) throw failure;
                assert.deepEqual(errors, [], 'page errors');
            });
        }
        if (engine === 'webkit') {
            // WebKitGTK's navigator.language is "C" there, which Intl refuses: the page falls back to German.
            it('a start in the C locale: German, with "," as the decimal separator', async () => {
                const c = await launch(engine, { work: OUT, base: host.base, env: { LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8', LANGUAGE: '' } });
                try {
                    assert.equal(await c.open('/#RadioGroup1=0&Edit1=12'), 'ready');
                    assert.equal(await c.run(() => document.getElementById('start-failed').hidden), true);
                    assert.equal(await c.run(() => [...document.querySelectorAll('output')]
                        .find((o) => o.getAttribute('aria-label') === 'Nahrung').textContent), '0,768');
                    assert.deepEqual([...await c.takeErrors(), ...host.takeReports()], []);
                } finally {
                    await c.close();
                }
            });
        }
    });
}
