"""Every code block of docs/python.md runs, in order, in a folder of its own."""

import os
import re

from conftest import SOURCE_DIR


def test_the_walkthrough_runs(tmp_path, monkeypatch, capsys):
    text = open(os.path.join(SOURCE_DIR, "docs", "python.md")).read()
    blocks = re.findall(r"```python\n(.*?)```", text, re.S)
    assert len(blocks) >= 4
    monkeypatch.chdir(tmp_path)
    namespace = {"SOURCE": SOURCE_DIR}
    for block in blocks:
        exec(compile(block, "docs/python.md", "exec"), namespace)
    assert (tmp_path / "house.svg").read_text().startswith("<?xml")
    assert "framing 16 days" in capsys.readouterr().out
