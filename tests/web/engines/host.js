import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { waitFor } from './drivers.js';

const SERVE = path.join(process.env.VELMORA_WEB_REPO, 'tests/web/serve.py');

// The site on a port of its own, as serve.py serves it, through a small
// proxy that can go away and come back on the same port (the same origin,
// so the same worker and caches): offline, as the browser sees it. The
// proxy also gets the engine's own reports of Content-Security-Policy
// violations: every page it passes on that carries a policy (its <meta> or
// a header) gets the same policy again, report-only, with a report-uri here
// (a <meta> policy cannot report): so a violation before any script of the
// page counts in every engine.
export class Host {
    constructor(site, portFile) {
        this.site = site;
        this.portFile = portFile;
        this.reports = [];
        this.sockets = new Set();
    }

    async start() {
        if (!this.server) {
            const { site } = this;
            fs.rmSync(this.portFile, { force: true });
            this.server = spawn('/usr/bin/python3', [SERVE, site, this.portFile], { stdio: ['ignore', 'ignore', 'inherit'] });
            this.origin = `http://127.0.0.1:${await waitFor('the web server', () => fs.existsSync(this.portFile)
                && fs.readFileSync(this.portFile, 'utf8'))}`;
        }
        this.proxy = http.createServer((req, res) => this.pass(req, res));
        this.proxy.on('connection', (s) => {
            this.sockets.add(s);
            s.on('close', () => this.sockets.delete(s));
        });
        await new Promise((done) => this.proxy.listen(this.port || 0, '127.0.0.1', done));
        this.port = this.proxy.address().port;
        this.base = `http://127.0.0.1:${this.port}/`;
    }

    pass(req, res) {
        if (req.method === 'POST' && req.url.startsWith('/__csp-report')) {
            let body = '';
            req.on('data', (c) => { body += c; });
            req.on('end', () => {
                this.reports.push(`policy violation reported: ${body}`);
                res.writeHead(204).end();
            });
            return;
        }
        const out = http.request(`${this.origin}${req.url}`, { method: req.method, headers: req.headers }, (answer) => {
            const headers = { ...answer.headers };
            const policy = (headers['content-type'] || '').startsWith('text/html') && this.policyOf(req.url, headers);
            if (policy) headers['content-security-policy-report-only'] = `${policy}; report-uri /__csp-report`;
            res.writeHead(answer.statusCode, headers);
            answer.pipe(res);
        });
        out.on('error', () => res.destroy());
        req.pipe(out);
    }

    // The page's own policy: its header, else the <meta> of its file.
    policyOf(address, headers) {
        if (headers['content-security-policy']) return headers['content-security-policy'];
        let file = path.join(this.site, decodeURIComponent(new URL(address, this.origin).pathname));
        if (file.endsWith('/')) file = path.join(file, 'index.html');
        if (!fs.existsSync(file) || !fs.statSync(file).isFile()) return null;
        const meta = fs.readFileSync(file, 'utf8').match(/<meta\s+http-equiv="Content-Security-Policy"\s+content="([^"]*)"/i);
        return meta && meta[1].replaceAll('&quot;', '"').replaceAll('&#39;', "'").replaceAll('&amp;', '&');
    }

    takeReports() {
        return this.reports.splice(0, this.reports.length);
    }

    // Nothing answers: open connections go too.
    stop() {
        this.proxy.close();
        for (const s of this.sockets) s.destroy();
    }

    end() {
        this.stop();
        this.server?.kill();
    }
}

