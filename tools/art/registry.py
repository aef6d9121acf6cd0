"""The table of every baked picture: name -> (page group, description, drawing function).

A drawing function returns a PIL image (RGBA, or RGB for .jpg files). The page group says
which shared atlas page the picture is packed into ("file" keeps it a file of its own,
"rankicon" packs it into a page under the rankicon search path).
"""
RECIPES = {}

# The page of everything the hole layers and the carrots show: every seedling's frames and
# glow and the hole halves of every time of day, so the whole field of holes and carrots,
# rows interleaved, is one draw call.
CARROT_PAGE = "carrots"


def reg(name, group, desc):
    def wrap(fn):
        if name in RECIPES:
            raise ValueError("picture named twice: " + name)
        RECIPES[name] = (group, desc, fn)
        return fn
    return wrap


def add(name, group, desc, fn):
    reg(name, group, desc)(fn)

# The page of everything the home screen's first frame draws: its buttons and title, the new
# player's gift over them, and the small controls every popup shares (close button, gift OK
# glow, pointing hand). Only the background stays a file. It is packed tight, as the first
# frame of a cold start waits for its decoding.
HOME_PAGE = "home"

# Pictures cut to their visible part when packed (the frame lists keep their whole size and the
# offset): the popup boards, drawn full-screen over mostly transparent margins.
TRIMMED = set()
