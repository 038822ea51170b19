#!/usr/bin/env python3
"""Checks that the program's libraries depend one way.

  check-dependencies.py            configures the tree in a scratch folder with
                                   CMake's --graphviz and checks that graph and
                                   the sources' #include lines
  check-dependencies.py --graph F  checks the link graph of the dot file F only

Fails (status 1) when a library links, directly or through others, to one that
links back to it; when it links a library that the map below does not let it
reach; when a library is not in the map; or when a file of a library includes a
header of a library that it does not link.
"""

import os
import re
import subprocess
import sys
import tempfile

# The libraries, each with those it may link directly; what those may reach
# it may reach too. The windows may also use one another, one way.
ALLOWED = {
    "orvantis_math": [],
    "orvantis_model": ["orvantis_math"],
    "orvantis_tessellate": ["orvantis_model"],
    "orvantis_io": ["orvantis_tessellate"],
    "orvantis_elements": ["orvantis_model"],
    "orvantis_view": ["orvantis_elements"],
    "orvantis_engine": ["orvantis_io", "orvantis_elements"],
    "orvantis_platform": [],
    "orvantis_prefsstore": ["orvantis_platform"],
    "orvantis_scene": ["orvantis_prefsstore", "orvantis_engine"],
    "orvantis_mainwindow": ["orvantis_scene", "orvantis_view"],
    "orvantis_prefswindow": ["orvantis_scene", "orvantis_view"],
    "orvantis_about": ["orvantis_scene", "orvantis_view"],
    "orvantis_update": ["orvantis_scene", "orvantis_view"],
    "orvantis_app": ["orvantis_mainwindow", "orvantis_prefswindow", "orvantis_about", "orvantis_update"],
    "orvantis_test_fixtures": [],
    "orvantis_3dmf_writer": [],
    "orvantis_test_support": ["orvantis_platform", "orvantis_test_fixtures"],
    "orvantis_test_main": ["orvantis_platform"],
}
WINDOWS = {"orvantis_mainwindow", "orvantis_prefswindow", "orvantis_about", "orvantis_update"}

# Where each library's files are, from the top of the tree.
FOLDERS = {
    "engine/math": "orvantis_math",
    "engine/model": "orvantis_model",
    "engine/tessellate": "orvantis_tessellate",
    "engine/io": "orvantis_io",
    "engine/scene": "orvantis_elements",
    "engine/view": "orvantis_view",
    "platform": "orvantis_platform",
    "prefsstore": "orvantis_prefsstore",
    "scene": "orvantis_scene",
    "mainwindow": "orvantis_mainwindow",
    "prefswindow": "orvantis_prefswindow",
    "about": "orvantis_about",
    "update": "orvantis_update",
    "app": "orvantis_app",
}


def read_graph(dot_path):
    """The links between the program's libraries: {library: set of libraries}."""
    names, links = {}, []
    with open(dot_path, encoding="utf-8") as dot:
        for line in dot:
            node = re.match(r'\s*"(node\d+)" \[ label = "([^"]+)", shape = (\w+)', line)
            # egg: an executable; "<library>_resources_<n>": the files that
            # Qt's qt_add_resources compiles into a library, which link nothing.
            if node and node.group(3) != "egg" and not re.search(r"_resources_\d+$", node.group(2)):
                names[node.group(1)] = node.group(2)
            edge = re.match(r'\s*"(node\d+)" -> "(node\d+)"', line)
            if edge:
                links.append(edge.groups())
    graph = {name: set() for name in names.values() if name.startswith("orvantis_")}
    for source, target in links:
        if names.get(source) in graph and names.get(target) in graph:
            graph[names[source]].add(names[target])
    return graph


def find_cycle(graph):
    """One cycle of the graph as a list of libraries, or None."""
    state, path = {}, []

    def visit(library):
        state[library] = "open"
        path.append(library)
        for linked in sorted(graph.get(library, ())):
            if state.get(linked) == "open":
                return path[path.index(linked):] + [linked]
            if linked not in state:
                cycle = visit(linked)
                if cycle:
                    return cycle
        state[library] = "done"
        path.pop()
        return None

    for library in sorted(graph):
        if library not in state:
            cycle = visit(library)
            if cycle:
                return cycle
    return None


def reach(graph, library):
    """Every library that `library` reaches through the graph's links."""
    seen, todo = set(), list(graph.get(library, ()))
    while todo:
        linked = todo.pop()
        if linked not in seen:
            seen.add(linked)
            todo.extend(graph.get(linked, ()))
    return seen


def check_graph(graph):
    problems = []
    cycle = find_cycle(graph)
    if cycle:
        problems.append("a cycle of links: " + " -> ".join(cycle))
    for library in sorted(graph):
        if library not in ALLOWED:
            problems.append(f"{library} is not in the map of scripts/check-dependencies.py: say what it may link")
            continue
        may = reach(ALLOWED, library)
        if library in WINDOWS:
            may |= WINDOWS - {library}
            for window in WINDOWS:
                may |= reach(ALLOWED, window)
        for linked in sorted(graph[library] - may):
            problems.append(f"{library} links {linked}, which it may not")
    return problems


def check_includes(root, graph):
    """Every quoted #include of a library's files names a header of the library
    itself or of one that it links."""
    owner = {}
    for folder, library in FOLDERS.items():
        path = os.path.join(root, folder)
        for name in os.listdir(path) if os.path.isdir(path) else []:
            if name.endswith(".h"):
                owner.setdefault(name, set()).add(library)
                owner.setdefault(f"{os.path.basename(folder)}/{name}", set()).add(library)
    problems = []
    for folder, library in FOLDERS.items():
        path = os.path.join(root, folder)
        reachable = reach(graph, library) | {library}
        for name in sorted(os.listdir(path)) if os.path.isdir(path) else []:
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(path, name), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    included = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    if not included:
                        continue
                    owners = owner.get(included.group(1), set())
                    if owners and not owners & reachable:
                        problems.append(f"{folder}/{name}:{number} includes {included.group(1)} of "
                                        f"{', '.join(sorted(owners))}, which {library} does not link")
    return problems


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "--graph":
        problems = check_graph(read_graph(arguments[1]))
    elif not arguments:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        with tempfile.TemporaryDirectory() as scratch:
            dot = os.path.join(scratch, "graph", "libraries.dot")
            subprocess.run(["cmake", "-S", root, "-B", os.path.join(scratch, "build"), "-G", "Ninja",
                            "-DORVANTIS_BUILD_TESTS=ON", "-DORVANTIS_BUILD_BENCH=ON", f"--graphviz={dot}"],
                           check=True, stdout=subprocess.DEVNULL)
            graph = read_graph(dot)
        problems = check_graph(graph) + check_includes(root, graph)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for problem in problems:
        print("check-dependencies:", problem, file=sys.stderr)
    if not problems:
        print("check-dependencies: the libraries depend one way")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
