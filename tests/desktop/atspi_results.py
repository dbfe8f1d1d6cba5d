#!/usr/bin/env python3
"""Reads the results of one calculation as a screen reader does.

    atspi_results.py PROGRAM TITLE

PROGRAM is atspi_app, TITLE its main window's caption. Needs a display and a session bus (CTest runs it
through with-display.sh and dbus-run-session). Through AT-SPI only: types
12, 7, 5, 3 and 1 houses, presses both "Berechnen" buttons, then reads every
result field (caption as name, number as text) and compares with the fields
the program prints itself. Prints the subtree of the " Brot " group as a
reader sees it.
"""
import os
import subprocess
import sys
import time

import pyatspi

TIERS = ["Pioniere", "Siedler", "Bürger", "Kaufleute", "Aristokraten"]
HOUSES = ["12", "7", "5", "3", "1"]
TIMEOUT = 90  # seconds; a busy machine may be slow, never a failure by itself


def wait_for(what, probe, program):
    deadline = time.monotonic() + TIMEOUT
    while True:
        # A program that has ended (no display, no bus) brings no window.
        if program.poll() is not None:
            sys.exit(f"atspi: {sys.argv[1]} ended with status {program.returncode} "
                     f"while waiting for {what}")
        try:
            value = probe()
        except Exception:  # the tree is still being built
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            sys.exit(f"atspi: gave up waiting for {what}")
        time.sleep(0.2)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find_frame():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.name == sys.argv[2]:
                return window
    return None


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def results(frame):
    """caption -> number of every label that carries a number as text."""
    found = {}
    for node in walk(frame):
        if node.getRole() != pyatspi.ROLE_LABEL:
            continue
        text = text_of(node)
        if text is None or text == node.name:
            continue
        if node.name in found:
            sys.exit(f"atspi: two results are named {node.name!r}")
        found[node.name] = text
    return found


def describe(node, depth=0):
    relations = []
    for relation in node.getRelationSet():
        targets = [relation.getTarget(i).name for i in range(relation.getNTargets())]
        relations.append(f"{relation.getRelationType().value_name}->{targets}")
    text = text_of(node)
    line = f"{'  ' * depth}[{node.getRoleName()}] name={node.name!r}"
    if text is not None:
        line += f" text={text!r}"
    if relations:
        line += " " + " ".join(relations)
    print(line)
    for i in range(node.childCount):
        describe(node.getChildAtIndex(i), depth + 1)


def press(button):
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               LC_ALL="C.UTF-8")
    program = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               env=env, text=True)
    try:
        frame = wait_for("the main window on the accessibility bus", find_frame, program)
        failures = []
        if frame.getRole() != pyatspi.ROLE_FRAME:
            failures.append(f"main window role {frame.getRoleName()}")

        nodes = list(walk(frame))
        entries = {n.name: n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT}
        for tier, count in zip(TIERS, HOUSES):
            entries[tier].queryEditableText().setTextContents(count)
            wait_for(f"{tier} to read {count}",
                     lambda e=entries[tier], c=count: text_of(e) == c, program)
        buttons = [n for n in nodes
                   if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Berechnen"]
        if len(buttons) != 2:
            sys.exit(f"atspi: {len(buttons)} buttons 'Berechnen', expected 2")
        main_button, tax_button = buttons
        press(main_button)
        wait_for("the buildings", lambda: results(frame).get("Bäcker") == "1", program)
        wait_for("the tax button to be enabled",
                 lambda: tax_button.getState().contains(pyatspi.STATE_ENABLED), program)
        press(tax_button)
        wait_for("the tax", lambda: results(frame).get("Gesamt") not in (None, "0"), program)

        read = results(frame)
        for node in walk(frame):
            if "-" * 10 in (node.name or "") or "-" * 10 in (text_of(node) or ""):
                failures.append("the rule of hyphens is in the tree")
            if node.getRole() == pyatspi.ROLE_FILLER and node.getState().contains(
                    pyatspi.STATE_FOCUSED) and not node.name:
                failures.append("a nameless filler reports the focus")

        bread = next(n for n in walk(frame)
                     if n.getRole() == pyatspi.ROLE_PANEL and n.name == "Brot")
        describe(bread)

        program.stdin.write("dump\n")
        program.stdin.flush()
        own = {}
        for line in program.stdout:
            line = line.rstrip("\n")
            if line == "end":
                break
            caption, _, text = line.partition("\t")
            own[caption] = text
        if len(own) != 39:
            failures.append(f"the program printed {len(own)} result fields, expected 39")
        if read != own:
            for caption in sorted(set(read) | set(own)):
                if read.get(caption) != own.get(caption):
                    failures.append(f"{caption}: read {read.get(caption)!r}, "
                                    f"program shows {own.get(caption)!r}")

        print(f"atspi: {len(read)} results read, e.g. Bäcker: {read.get('Bäcker')}, "
              f"Nahrung: {read.get('Nahrung')}, Gesamt: {read.get('Gesamt')}")
        for failure in failures:
            print("FAIL:", failure)
        return 1 if failures else 0
    finally:
        if program.poll() is None:
            program.terminate()
            try:
                program.wait(timeout=30)
            except subprocess.TimeoutExpired:
                program.kill()


if __name__ == "__main__":
    sys.exit(main())
