#!/usr/bin/python3
"""What a screen reader finds in one window of a running program, through
the desktop's accessibility bus (AT-SPI).

  atspi_tree.py PID tree [--window NAME] [--screen WxH] [--expect ROLE=NAME ...]
      Prints every object a screen reader announces in the window (the
      active one unless NAME is given): its role, name, description and
      actions, indented by depth. Fails when an actionable control has no
      name, when a button has no press action, or when an expected control
      (a role and a name, the name as a regular expression, matched also
      against the labels it is labelled by) is missing; with --screen,
      also when a control lies outside a screen of that size.
  atspi_tree.py PID focus
      Prints the focused object of the active window as ROLE|NAME|DESCRIPTION.
  atspi_tree.py PID tab-to PATTERN TIMES [KEY]
      Presses Tab (or KEY) with xdotool until the focus, printed as above,
      matches the regular expression PATTERN, at most TIMES times; prints
      the focus it ends on and fails when it never matched.
"""
import re
import subprocess
import sys
import time

import pyatspi

# Controls a user acts on: each must have a name.
ACTIONABLE = {
    "push button", "toggle button", "check box", "radio button", "combo box",
    "slider", "scroll bar", "spin button", "text", "password text", "entry",
    "menu item", "list item", "link", "page tab",
}
# Controls that do something when activated: each needs an action for it
# (a menu bar's title shows its menu).
PRESSABLE = {"push button", "toggle button", "check box", "radio button", "menu item", "link"}
ACTION_WORDS = re.compile(r"press|click|toggle|activate|showmenu", re.IGNORECASE)


def application(pid, seconds=20):
    deadline = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        if time.monotonic() > deadline:
            sys.exit(f"atspi: no application with process {pid} on the accessibility bus")
        time.sleep(0.25)


def state(obj, name):
    return obj.getState().contains(name)


def children(obj):
    try:
        return [c for c in obj if c is not None]
    except Exception:
        return []


def actions(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


# The application's children are its top-level windows, whatever their role.
def windows(app):
    return children(app)


def find_window(app, name, seconds=10):
    deadline = time.monotonic() + seconds
    while True:
        found = [w for w in windows(app)
                 if (w.name == name if name is not None else state(w, pyatspi.STATE_ACTIVE))
                 and state(w, pyatspi.STATE_SHOWING)]
        if found:
            return found[0]
        if time.monotonic() > deadline:
            listed = ", ".join(f"{w.getRoleName()} '{w.name}'" for w in windows(app))
            what = f"named '{name}'" if name is not None else "active"
            sys.exit(f"atspi: no showing window {what}; the program's windows: {listed or 'none'}")
        time.sleep(0.25)


def walk(obj, depth=0):
    yield obj, depth
    for child in children(obj):
        if state(child, pyatspi.STATE_SHOWING):
            yield from walk(child, depth + 1)


# The names of the labels an object is labelled by: a screen reader reads
# them as its name when it has none of its own.
def labels(obj):
    found = []
    for relation in obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            found += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return [n for n in found if n]


def line(obj):
    text = f"{obj.getRoleName()}: '{obj.name}'"
    if labels(obj):
        text += " labelled by '" + "', '".join(labels(obj)) + "'"
    if obj.description:
        text += f" ({obj.description})"
    names = actions(obj)
    if names:
        text += " [" + ", ".join(names) + "]"
    return text


def outside(obj, screen):
    extents = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    width, height = screen
    return (extents.x < 0 or extents.y < 0 or extents.x + extents.width > width
            or extents.y + extents.height > height)


def tree(app, window_name, expected, screen):
    window = find_window(app, window_name)
    problems = []
    found = []
    print(f"window {line(window)}")
    for obj, depth in walk(window):
        if obj is window:
            continue
        role = obj.getRoleName()
        # What a screen reader announces: named objects and the controls.
        if obj.name or role in ACTIONABLE:
            print("  " * depth + line(obj))
        found += [(role, n) for n in [obj.name] + labels(obj)]
        # An editable combo box's own line edit never takes the focus: the box speaks for it.
        inside_box = obj.parent is not None and obj.parent.getRoleName() == "combo box"
        if role in ACTIONABLE and not obj.name.strip() and not labels(obj) and not inside_box:
            problems.append(f"a {role} without a name")
        if role in PRESSABLE and not any(ACTION_WORDS.search(a) for a in actions(obj)):
            problems.append(f"{role} '{obj.name}' has no press action ({', '.join(actions(obj)) or 'none'})")
        if screen and role in ACTIONABLE and not inside_box and outside(obj, screen):
            problems.append(f"{role} '{obj.name}' lies outside the {screen[0]}x{screen[1]} screen")
    for role, pattern in expected:
        if not any(r == role and re.fullmatch(pattern, n) for r, n in found):
            problems.append(f"no {role} named '{pattern}'")
    for problem in problems:
        print(f"PROBLEM: {problem}")
    return 1 if problems else 0


def focus(app):
    window = find_window(app, None)
    for obj, _ in walk(window):
        if state(obj, pyatspi.STATE_FOCUSED):
            return f"{obj.getRoleName()}|{obj.name}|{obj.description}"
    return f"{window.getRoleName()}|{window.name}|"


def tab_to(app, pattern, times, key):
    for i in range(times + 1):
        now = focus(app)
        if re.search(pattern, now):
            print(now)
            return 0
        if i < times:
            subprocess.run(["xdotool", "key", key], check=True)
            time.sleep(0.15)
    print(now)
    return 1


def main(argv):
    if len(argv) < 3 or argv[2] not in ("tree", "focus", "tab-to"):
        sys.exit(__doc__)
    app = application(int(argv[1]))
    if argv[2] == "focus":
        print(focus(app))
        return 0
    if argv[2] == "tab-to":
        return tab_to(app, argv[3], int(argv[4]), argv[5] if len(argv) > 5 else "Tab")
    window_name = None
    screen = None
    expected = []
    rest = argv[3:]
    while rest:
        option, value, rest = rest[0], rest[1], rest[2:]
        if option == "--window":
            window_name = value
        elif option == "--screen":
            screen = tuple(int(n) for n in value.split("x"))
        elif option == "--expect":
            role, _, name = value.partition("=")
            expected.append((role, name))
        else:
            sys.exit(f"atspi: unknown option {option}")
    return tree(app, window_name, expected, screen)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
