// Small helpers that build the page's elements.

export function el(tag, attrs = {}, ...children) {
    const node = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs)) {
        if (v === null || v === undefined) continue;
        node.setAttribute(k, v);
    }
    for (const c of children.flat()) {
        if (c !== null && c !== undefined) node.append(c);
    }
    return node;
}

// The artwork at 1x and 2x; materials are bitmaps at 1x.
export function picture(kind, name, alt, ext) {
    return el('img', {
        src: `artwork/${kind}/${name}.${ext}`,
        srcset: `artwork/${kind}/${name}.${ext} 1x, artwork/${kind}/${name}@2x.png 2x`,
        alt, class: `art ${kind}`, decoding: 'async',
    });
}

// A result: its number in an <output> named by its caption (what a screen
// reader says before the number), the visible caption beside it.
export function resultRow(id, readerName, caption, art) {
    const out = el('output', { id, 'aria-label': readerName, 'aria-live': 'off' }, '0');
    const row = el('div', { class: 'result' });
    if (art) row.append(art);
    row.append(out);
    if (caption) row.append(el('span', { class: 'caption', 'aria-hidden': 'true' }, caption));
    return [row, out];
}
