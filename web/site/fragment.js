// The link gives what the page shows: the address's fragment records, for
// each command, the inputs of its last success ("#RadioGroup1=0&Edit1=12&…"),
// never the controls' current state nor the entries of a command that
// failed. Opened, the page runs those commands again in an order that gives
// the same results. Nothing is stored anywhere else.
//
// A command is described as
//   { name, prefix, inputs: { key: items | null }, start: { key: value },
//     reads: { command, prefix } }
// inputs: a choice's number of items (a check box has two) or null for an
// entry, by the control's desktop name; start: the inputs at start-up;
// reads: the command whose results this one reads (the tax reads the
// inhabitants of a main calculation, the expansion its building counts),
// and the prefix under which the fragment holds that command's inputs when
// this one read the results of other inputs than that command's last.

const same = (a, b) => !!a && !!b && Object.keys(a).every((k) => String(a[k]) === String(b[k]));

export class Plan {
    constructor(commands) {
        this.commands = commands;
        this.byName = new Map(commands.map((c) => [c.name, c]));
        this.last = new Map(); // name -> { inputs, basis }
    }

    // A command succeeded with these inputs.
    succeeded(name, inputs) {
        const command = this.byName.get(name);
        const source = command.reads && this.last.get(command.reads.command);
        this.last.set(name, { inputs: { ...inputs }, basis: source ? source.inputs : null });
    }

    fragment() {
        const params = new URLSearchParams();
        const put = (prefix, inputs) => {
            for (const [k, v] of Object.entries(inputs)) params.append(prefix + k, String(v));
        };
        for (const c of this.commands) {
            const run = this.last.get(c.name);
            if (!run) continue;
            put(c.prefix, run.inputs);
            const source = c.reads && this.last.get(c.reads.command);
            // A command that ran before the other's first success read the
            // start-up fields, which that command's start inputs give again.
            if (source && !same(run.basis, source.inputs)) {
                put(c.reads.prefix, run.basis || this.byName.get(c.reads.command).start);
            }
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
    // [{ name, inputs }]. Keys the page does not know and values no control
    // can hold are left out; a command's missing inputs keep their start
    // values; a command none of whose keys is usable does not run.
    steps(text) {
        const params = new URLSearchParams(text.replace(/^#/, ''));
        const read = (command, prefix) => {
            const inputs = { ...command.start };
            let found = false;
            for (const [key, items] of Object.entries(command.inputs)) {
                const value = params.get(prefix + key);
                if (value === null) continue;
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
        const wanted = new Map(this.commands.map((c) => [c.name, read(c, c.prefix)]));
        const steps = [];
        const ran = new Map();
        const run = (name, inputs) => {
            if (same(inputs, ran.get(name))) return;
            steps.push({ name, inputs });
            ran.set(name, inputs);
        };
        // First the commands that read others' results, each after the
        // inputs it read; the others last, with their own.
        for (const c of this.commands) {
            const inputs = wanted.get(c.name);
            if (!inputs || !c.reads) continue;
            const basis = read(this.byName.get(c.reads.command), c.reads.prefix) || wanted.get(c.reads.command);
            if (basis) run(c.reads.command, basis);
            steps.push({ name: c.name, inputs });
        }
        for (const c of this.commands) {
            const inputs = wanted.get(c.name);
            if (inputs && !c.reads) run(c.name, inputs);
        }
        return steps;
    }
}
