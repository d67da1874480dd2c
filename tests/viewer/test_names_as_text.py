#!/usr/bin/python3
"""Names and titles that look like markup reach stackview's charts as text, in headless Chromium.

Usage: test_names_as_text.py BUILD_DIR

Point files named with plotly's own tags and entities (<b>, <br>, <a href>, <sup>, <span
style>, &amp;) and a title holding them too: the page must show every one of those characters
as it stands in the legend, the titles, the grid's slider and a hover label, and the charts
must hold no element that the markup would have made (no bold or line of a name's own, no
link). The hover label comes from a copy of the page with one more script, which hovers over
the grid's first cell as a mouse would and waits for plotly to draw the label.
Needs Debian's chromium.
"""

import html.parser
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser  # noqa: E402

BUILD = None          # set from the command line

NAMES = ["<b>x<br>y&amp;z", "<a href=javascript:void(0)>link<sup>2", "<span style=font-size:60px>big"]
TITLE = '<b>T</b><br><a href="http://example.invalid/">link</a> &lt; &#65;'

# Hovers over the first cell of the grid (X 0.5, Y 1.0) once the page has drawn (#drawn is
# filled), then copies the hover label's markup into #hovered.
HOVER_SCRIPT = """<script>
(function wait() {
  if (!document.getElementById('drawn').textContent) return setTimeout(wait, 50);
  Plotly.Fx.hover('grid', {xval: 0.5, yval: 1.0});
  var label = document.querySelector('#grid .hoverlayer .hovertext text.nums');
  var out = document.createElement('div');
  out.id = 'hovered';
  out.innerHTML = label ? label.outerHTML : '';
  document.body.appendChild(out);
})();
</script>
"""


class Node:
    def __init__(self, tag, attrs, parent):
        self.tag, self.attrs, self.parent, self.children = tag, dict(attrs), parent, []

    def text(self):
        return "".join(c if isinstance(c, str) else c.text() for c in self.children)

    def walk(self):
        yield self
        for child in self.children:
            if isinstance(child, Node):
                yield from child.walk()

    def classes(self):
        return (self.attrs.get("class") or "").split()

    def find(self, tag=None, cls=None):
        return [n for n in self.walk() if (tag is None or n.tag == tag) and (cls is None or cls in n.classes())]


class Tree(html.parser.HTMLParser):
    """The DOM that Chromium dumped, as a tree of Nodes."""
    VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.root = self.current = Node("#document", [], None)
        self.feed(text)
        self.close()

    def handle_starttag(self, tag, attrs):
        node = Node(tag, attrs, self.current)
        self.current.children.append(node)
        if tag not in self.VOID:
            self.current = node

    def handle_startendtag(self, tag, attrs):
        self.current.children.append(Node(tag, attrs, self.current))

    def handle_endtag(self, tag):
        node = self.current
        while node is not self.root and node.tag != tag:
            node = node.parent
        if node is not self.root:
            self.current = node.parent

    def handle_data(self, data):
        self.current.children.append(data)


class NamesAsText(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.temp = pathlib.Path(tempfile.mkdtemp(prefix="stackview-names-"))
        files = []
        for k, name in enumerate(NAMES):
            path = cls.temp / (name + "_XYZF.txt")
            # The grid's first cell at X 0.5, Y 1.0, one sample per file, each of its own age.
            path.write_bytes(("   0.5,   1.0, -%d.500,  %d.00\r\n   1.5,   1.0, -%d.500,  1.00\r\n"
                              % (k + 2, k + 3, k + 2)).encode())
            files.append(path)
        cls.ages = ["%d.500 Ma" % (k + 2) for k in range(len(NAMES))]
        view = cls.temp / "view.html"
        result = subprocess.run([str(BUILD / "viewer" / "stackview"), "--title", TITLE, "-o", str(view), *map(str, files)],
                                capture_output=True, text=True, stdin=subprocess.DEVNULL)
        if result.returncode != 0:
            raise RuntimeError("stackview failed:\n" + result.stderr)
        page = view.read_text(encoding="utf-8")
        hovering = cls.temp / "hovering.html"
        hovering.write_text(page.replace("</body>\n", HOVER_SCRIPT + "</body>\n"), encoding="utf-8")
        cls.page = browser.Page(hovering)
        cls.dom = Tree(cls.page.dom).root

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp)

    def test_the_page_drew_without_an_error(self):
        [errors] = [n for n in self.dom.find("pre") if n.attrs.get("id") == "errors"]
        self.assertEqual(errors.text(), "")
        [drawn] = [n for n in self.dom.find("pre") if n.attrs.get("id") == "drawn"]
        self.assertEqual(drawn.text(), "".join("%s, %s\t2\n" % (n, a) for n, a in zip(NAMES, self.ages))
                         + "grid maps\t3\n")

    def test_legend_and_titles_show_the_names(self):
        legend = [n.text() for n in self.dom.find("text", "legendtext")]
        self.assertEqual(legend, ["%s, %s" % (n, a) for n, a in zip(NAMES, self.ages)])
        titles = [n.text() for n in self.dom.find("text", "gtitle")]
        self.assertEqual(titles, [TITLE, "%s, %s (%s_XYZF.txt)" % (NAMES[0], self.ages[0], NAMES[0])])
        # The slider's current value, then its steps.
        sliders = [n.text() for n in self.dom.find("text", "slider-label")]
        self.assertEqual(sliders, ["Sample: " + NAMES[0]] + NAMES)
        for text in self.dom.find("text", "legendtext") + self.dom.find("text", "gtitle") + self.dom.find(
                "text", "slider-label"):
            # plotly's markup makes tspans (bold, a line, a link, a styled span): none here.
            self.assertEqual([n.tag for n in text.walk() if n is not text], [], text.text())

    def test_hover_label_shows_the_name(self):
        [hovered] = [n for n in self.dom.find("div") if n.attrs.get("id") == "hovered"]
        [label] = hovered.find("text", "nums")
        lines = label.find("tspan", "line")
        # The label's own four lines, the name in bold as the only styled part.
        self.assertEqual([n.text() for n in lines],
                         ["%s (%s)" % (NAMES[0], self.ages[0]), "X 0.5, Y 1, Z -2.5", "F 3",
                          "%s_XYZF.txt line 1" % NAMES[0]])
        styled = [n for n in label.walk() if n.tag == "tspan" and "line" not in n.classes()]
        self.assertEqual([n.text() for n in styled], [NAMES[0]])
        self.assertIn("bold", styled[0].attrs.get("style", ""))

    def test_no_element_the_names_would_make(self):
        charts = [n for n in self.dom.walk() if n.attrs.get("id") in ("stack", "grid")]
        self.assertEqual(len(charts), 2)
        for chart in charts:
            for node in chart.walk():
                self.assertNotIn("javascript:", node.attrs.get("href", "") or "")
                self.assertNotIn("example.invalid", node.attrs.get("href", "") or "")
                self.assertNotIn("60px", node.attrs.get("style", "") or "")
            # Links of the chart's own tool bar only.
            self.assertEqual([a for a in chart.find("a") if "modebar-btn" not in a.classes()], [])
        # The HTML title and heading hold the title as text too.
        self.assertEqual([n.text() for n in self.dom.find("title")], [TITLE])
        self.assertEqual([n.text() for n in self.dom.find("h1")], [TITLE])
        self.assertEqual(self.dom.find("b") + self.dom.find("span") + self.dom.find("sup"), [])


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: test_names_as_text.py BUILD_DIR")
    BUILD = pathlib.Path(sys.argv[1]).resolve()
    unittest.main(argv=sys.argv[:1], verbosity=2)
