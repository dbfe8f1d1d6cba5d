// The entries of the last commands in the address's fragment ("#Edit1=12&..."),
// so that a plan can be bookmarked or sent; nothing is stored elsewhere.

export function read() {
    const state = {};
    const params = new URLSearchParams(location.hash.slice(1));
    for (const [k, v] of params) state[k] = v;
    return state;
}

export function write(state) {
    const params = new URLSearchParams();
    for (const [k, v] of Object.entries(state)) params.set(k, String(v));
    history.replaceState(null, '', `#${params}`);
}
