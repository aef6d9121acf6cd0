"""The table of every baked picture: name -> (page group, description, drawing function).

A drawing function returns a PIL image (RGBA, or RGB for .jpg files). The page group says
which shared atlas page the picture is packed into ("file" keeps it a file of its own,
"rankicon" packs it into a page under the rankicon search path).
"""
RECIPES = {}


def reg(name, group, desc):
    def wrap(fn):
        if name in RECIPES:
            raise ValueError("picture named twice: " + name)
        RECIPES[name] = (group, desc, fn)
        return fn
    return wrap


def add(name, group, desc, fn):
    reg(name, group, desc)(fn)
