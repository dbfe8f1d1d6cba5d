// The link gives what the page shows: the address's fragment records, for
// each command, the inputs of its last success ("#RadioGroup1=0&Edit1=12&…"),
// never the controls' current state nor the entries of a command that
// failed before it wrote anything. Opened, the page runs those commands
// again in an order that gives the same results. Nothing is stored anywhere
// else.
//
// A command is described as
//   { name, prefix, inputs: { key: items | null }, start: { key: value },
//     reads: { command, prefix }, again }
// inputs: a choice's number of items (a check box has two) or null for an
// entry, by the control's desktop name; start: the inputs at start-up;
// reads: the command whose results this one reads (the tax reads the
// inhabitants of a main calculation, the expansion its building counts),
// and the prefix under which the fragment holds that command's inputs when
// this one read the results of other inputs than that command's last;
// again: for a command that can fail after writing some of its fields (the
// main calculation, at its consumption stage), the prefix under which the
// fragment holds the inputs of such runs after its last success, in order:
// what they wrote stays on the page and is what later commands read.
//
// A command's state: { inputs (of its last success, or null), partly: [inputs
// of the runs that failed part-way since] }.

const same = (a, b) => !!a && !!b && Object.keys(a).every((k) => String(a[k]) === String(b[k]));
const sameState = (a, b) => !!a && !!b && (a.inputs === b.inputs || same(a.inputs, b.inputs))
    && a.partly.length === b.partly.length && a.partly.every((p, i) => same(p, b.partly[i]));
const stateOf = (run) => ({ inputs: run.inputs, partly: run.partly });

export class Plan {
    constructor(commands) {
        this.commands = commands;
        this.byName = new Map(commands.map((c) => [c.name, c]));
        this.last = new Map(); // name -> { inputs, partly, basis: the state it read }
    }

    // A command succeeded with these inputs.
    succeeded(name, inputs) {
        const command = this.byName.get(name);
        const source = command.reads && this.last.get(command.reads.command);
        this.last.set(name, { inputs: { ...inputs }, partly: [], basis: source ? stateOf(source) : null });
    }

    // A command failed with these inputs after it had written some fields.
    failedPartly(name, inputs) {
        const run = this.last.get(name) || { inputs: null, partly: [], basis: null };
        this.last.set(name, { ...run, partly: [...run.partly, { ...inputs }] });
    }

    fragment() {
        const params = new URLSearchParams();
        const put = (prefix, inputs) => {
            for (const [k, v] of Object.entries(inputs)) params.append(prefix + k, String(v));
        };
        const putState = (prefix, command, state) => {
            if (state.inputs) put(prefix, state.inputs);
            for (const inputs of state.partly) put(prefix + command.again, inputs);
        };
        for (const c of this.commands) {
            const run = this.last.get(c.name);
            if (!run) continue;
            putState(c.prefix, c, run);
            const source = c.reads && this.last.get(c.reads.command);
            if (!source || sameState(run.basis, source)) continue;
            // A command that ran before the other's first success read the
            // start-up fields, which that command's start inputs give again
            // once the other has succeeded; before, the page still holds them.
            const other = this.byName.get(c.reads.command);
            const basis = run.basis || { inputs: null, partly: [] };
            putState(c.reads.prefix, other, { ...basis, inputs: basis.inputs || (source.inputs && other.start) });
        }
        return params.toString();
    }

    // The address without a fragment when nothing has succeeded yet.
    write() {
        const text = this.fragment();
        const address = location.pathname + location.search + (text ? `#${text}` : '');
        if (address !== location.pathname + location.search + location.hash) history.replaceState(null, '', address);
    }

    // The commands a fragment asks for, in the order that gives its results:
    // [{ name, inputs, partly }], partly for a run that failed part-way (its
    // box was shown when it ran). Keys the page does not know and values no
    // control can hold are left out; a command's missing inputs keep their
    // start values; a command none of whose keys is usable does not run.
    steps(text) {
        const params = new URLSearchParams(text.replace(/^#/, ''));
        // The inputs of the n-th run under a prefix (a key once per run).
        const read = (command, prefix, n = 0) => {
            const inputs = { ...command.start };
            let found = false;
            for (const [key, items] of Object.entries(command.inputs)) {
                const value = params.getAll(prefix + key)[n];
                if (value === undefined) continue;
                if (items === null) {
                    inputs[key] = value;
                } else if (/^(0|[1-9][0-9]{0,8})$/.test(value) && Number(value) < items) {
                    inputs[key] = Number(value);
                } else {
                    continue;
                }
                found = true;
            }
            return found ? inputs : null;
        };
        const readState = (command, prefix) => {
            const partly = [];
            if (command.again) {
                for (let n = 0, inputs; (inputs = read(command, prefix + command.again, n)); ++n) partly.push(inputs);
            }
            const inputs = read(command, prefix);
            return inputs || partly.length ? { inputs, partly } : null;
        };
        const wanted = new Map(this.commands.map((c) => [c.name, readState(c, c.prefix)]));
        const steps = [];
        const ran = new Map();
        // A state after one that ran already, with the same success and
        // failures, needs only the failures after them.
        const run = (name, state) => {
            const before = ran.get(name);
            const after = before && sameState({ ...state, partly: state.partly.slice(0, before.partly.length) }, before);
            if (!after && state.inputs) steps.push({ name, inputs: state.inputs });
            for (const inputs of state.partly.slice(after ? before.partly.length : 0)) steps.push({ name, inputs, partly: true });
            ran.set(name, state);
        };
        // First the commands that read others' results, each after the
        // inputs it read; the others last, with their own.
        for (const c of this.commands) {
            const state = wanted.get(c.name);
            if (!state || !state.inputs || !c.reads) continue;
            const basis = readState(this.byName.get(c.reads.command), c.reads.prefix) || wanted.get(c.reads.command);
            if (basis) run(c.reads.command, basis);
            steps.push({ name: c.name, inputs: state.inputs });
        }
        for (const c of this.commands) {
            const state = wanted.get(c.name);
            if (state && !c.reads) run(c.name, state);
        }
        return steps;
    }
}
