#!/usr/bin/python3
"""Writes the nine data tables of resources/ from the content below.

The tables are data the game reads at start; this script is their source of truth, so a
balance change is one edit here and a re-run (`tools/make_tables.py`). docs/content.md explains
every row and the naming of the images they refer to.
"""
import os
import plistlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


def write(name, root):
    path = os.path.join(ROOT, name)
    with open(path, "wb") as f:
        plistlib.dump(root, f, sort_keys=False)


# ---------------------------------------------------------------- seedlings and carrots
# id: (name, grow delay, mature delay, wither delay, glow, star burst,
#      (seedling-stage score, card), (mature score, card, effects), (wither score, card))
ADD_TIME, POWER = 0, 1
SEEDLINGS = {
    "1": ("morning", 0.16, 0.22, 0.15, True, False, (2, None), (11, None, []), (1, None)),
    "2": ("evening", 0.15, 0.20, 0.15, True, False, (2, None), (11, None, []), (1, None)),
    "3": ("night", 0.14, 0.18, 0.15, True, False, (2, None), (11, None, []), (1, None)),
    "4": ("lucky star", 0.16, 0.16, 0.12, True, True, (3, None), (20, None, [POWER]), (1, None)),
    "5": ("time", 0.14, 0.05, 0.12, True, True, (3, None), (10, None, [ADD_TIME]), (1, None)),
    "6": ("dew", 0.18, 0.14, 0.15, True, True, (5, None), (30, "3001", []), (2, "3002")),
    "7": ("butterfly", 0.18, 0.14, 0.15, True, True, (5, None), (30, "3003", []), (2, "3004")),
    "8": ("sunset", 0.18, 0.14, 0.15, True, True, (5, None), (30, "3005", []), (2, "3006")),
    "9": ("pumpkin", 0.18, 0.14, 0.15, True, True, (5, None), (30, "3007", []), (2, "3008")),
    "10": ("moonlight", 0.18, 0.14, 0.15, True, True, (5, None), (30, "3009", []), (2, "3010")),
    "11": ("shooting star", 0.18, 0.14, 0.15, True, True, (5, None), (30, "3011", []), (2, "3012")),
}
GROW_FRAMES, MATURE_FRAMES, WITHER_FRAMES = 5, 6, 4


def carrot_id(seedling, stage):
    return "%s%02d" % (seedling, stage + 1)


def frames(seedling, kind, count):
    return ["seedling_%s_%s_%02d.png" % (seedling, kind, n) for n in range(1, count + 1)]


def carrot_tables():
    carrots, seedlings = [], []
    for sid, (_, grow, mature, wither, glow, star, s0, s1, s2) in SEEDLINGS.items():
        for stage, (score, card, *rest) in enumerate([s0, s1, s2]):
            row = {
                "carrotTypeID": carrot_id(sid, stage),
                "metaName": "carrot_%s.png" % carrot_id(sid, stage),
                "growthStage": stage,
                "score": score,
            }
            if card:
                row["cardTypeID"] = card
            row["specialEffect"] = rest[0] if rest else []
            carrots.append(row)
        row = {
            "carrotSeedlingTypeID": sid,
            "metaName": "seedling_%s.plist" % sid,
            "spriteFrame": "seedling_%s_grow_01.png" % sid,
            "growUpFramesDelayTime": grow,
            "growUpFrames": frames(sid, "grow", GROW_FRAMES),
            "matureFramesDelayTime": mature,
            "matureFrames": frames(sid, "mature", MATURE_FRAMES),
            "witherFramesDelayTime": wither,
            "witherFrames": frames(sid, "wither", WITHER_FRAMES),
        }
        if glow:
            row["effectFrame"] = "seedling_%s_glow.png" % sid
        row.update({
            "seedlingCarrotTypeID": carrot_id(sid, 0),
            "matureCarrotTypeID": carrot_id(sid, 1),
            "witherCarrotTypeID": carrot_id(sid, 2),
            "needSpecialEffect": star,
        })
        seedlings.append(row)
    write("CarrotType.plist", {"carrots": carrots})
    write("CarrotSeedlingType.plist", {"carrotSeedlings": seedlings})


# ---------------------------------------------------------------- generation rules
# Rule types: 0 default, 1 seedling streak, 2 combo, 3 wither streak, 4 last carrot,
# 5 interval, 6 date from, 7 date until, 8 time at least, 9 time at most, 10 power count,
# 11 time-carrot count, 12 round end.
def rule_groups(prefix, ordinary, card_a, card_b, festival_from, festival_until):
    def group(n, seedling, rules):
        return {
            "ruleGroupTypeID": "%s%02d" % (prefix, n),
            "carrotSeedlingTypeID": seedling,
            "generateRules": [{"ruleType": t, "value": v} for t, v in rules],
        }

    return [
        group(1, ordinary, [(0, "0")]),
        group(2, "4", [(2, "60")]),
        group(3, "5", [(8, "5"), (5, "12")]),
        group(4, card_a, [(1, "6")]),
        group(5, "5", [(3, "4")]),
        group(6, card_b, [(4, carrot_id("4", 1))]),
        group(7, card_a, [(10, "2")]),
        group(8, "4", [(11, "4")]),
        group(9, card_b, [(9, "8"), (2, "5")]),
        group(10, card_b, [(6, festival_from), (7, festival_until), (2, "8")]),
        group(11, card_a, [(12, "0"), (2, "25")]),
        group(12, card_b, [(12, "0"), (1, "10")]),
    ]


def generation_table():
    write("CarrotGenerateRule.plist", {
        "morningRules": rule_groups("1", "1", "6", "7", "00001220", "00001231"),
        "eveningRules": rule_groups("2", "2", "8", "9", "00000201", "00000214"),
        "nightRules": rule_groups("3", "3", "10", "11", "00001025", "00001031"),
    })


# ---------------------------------------------------------------- maps
def hole(x, y, row, scale):
    # Bottom of the rim at y; the back and the carrot sit a little higher so the rim hides
    # the carrot's foot.
    return {
        "holeFrontPosX": float(x), "holeFrontPosY": float(y),
        "holeBackPosX": float(x), "holeBackPosY": float(y + round(10 * scale)),
        "carrotPosX": float(x), "carrotPosY": float(y + round(14 * scale)),
        "row": row, "scale": scale,
    }


ROWS = {1: (570, 0.84), 2: (400, 0.92), 3: (230, 1.0)}


def holes(layout):
    out = []
    for row, xs in layout:
        y, scale = ROWS[row]
        out.extend(hole(x, y, row, scale) for x in xs)
    return out


def loci(*runs):
    return [[str(i) for i in run] for run in runs]


def map_table():
    maps = [
        {
            "mapTypeID": "1",
            "holes": holes([(1, [240, 390, 540]), (2, [160, 320, 480]), (3, [160, 320, 480])]),
            "powerModelLocuses": loci([6, 7, 8, 5, 4, 3, 0, 1, 2], [0, 4, 8], [2, 4, 6],
                                      [3, 4, 5, 1, 7]),
        },
        {
            "mapTypeID": "2",
            "holes": holes([(1, [230, 340, 450, 560]), (2, [130, 255, 380, 505]),
                            (3, [115, 250, 385, 520])]),
            "powerModelLocuses": loci([8, 9, 10, 11, 7, 6, 5, 4, 0, 1, 2, 3], [0, 5, 10, 11],
                                      [3, 6, 9, 8], [4, 5, 6, 7]),
        },
        {
            "mapTypeID": "3",
            "holes": holes([(1, [230, 340, 450, 560]), (2, [90, 205, 320, 435, 550]),
                            (3, [80, 200, 320, 440, 560])]),
            "powerModelLocuses": loci([9, 10, 11, 12, 13, 8, 7, 6, 5, 4, 0, 1, 2, 3],
                                      [4, 10, 6, 12, 8], [9, 5, 1, 2, 7, 13],
                                      [11, 6, 1, 2, 7, 11]),
        },
    ]
    write("MapType.plist", {"maps": maps})


# ---------------------------------------------------------------- statuses and items
MULTIPLE_SCORE, SLOW_GROWTH, AUTO_CARD, LONG_MATURE = 1, 2, 3, 4
STATUSES = [
    ("1", MULTIPLE_SCORE, 8.0, "2"), ("2", MULTIPLE_SCORE, 12.0, "2"),
    ("3", MULTIPLE_SCORE, 12.0, "3"),
    ("4", SLOW_GROWTH, 10.0, "1.5"), ("5", SLOW_GROWTH, 14.0, "1.5"),
    ("6", SLOW_GROWTH, 14.0, "2.0"),
    ("7", AUTO_CARD, 8.0, "0"), ("8", AUTO_CARD, 12.0, "0"), ("9", AUTO_CARD, 16.0, "0"),
    ("10", LONG_MATURE, 10.0, "2.0"), ("11", LONG_MATURE, 14.0, "2.0"),
    ("12", LONG_MATURE, 14.0, "3.0"),
]


def status_table():
    rows = [{
        "statusTypeID": sid, "statusEffectType": effect, "iconImage": "status_%s.png" % sid,
        "lastTime": last, "powerValue": power, "amount": False,
    } for sid, effect, last, power in STATUSES]
    write("StatusType.plist", {"statuses": rows})


PLAIN, RANDOM = 0, 1
FUNC_STATUS, FUNC_INSTANT = 1, 2
# id: gain, function, name, unlock rank, unlock text, function text, weight,
#     [(function value, level-up cost, rank need, upgrade text)] for levels 1..n
ITEMS = [
    ("1001", RANDOM, FUNC_STATUS, "双倍积分", 2, "达到第3级称号后解锁", "一段时间内每根萝卜得分翻倍",
     30, [("1", 100, 0, "双倍积分8秒"), ("2", 300, 3, "双倍积分12秒"), ("3", 0, 6, "三倍积分12秒")]),
    ("1002", RANDOM, FUNC_STATUS, "慢慢长", 4, "达到第5级称号后解锁", "新长出的萝卜长得更慢",
     20, [("4", 100, 0, "生长减慢10秒"), ("5", 300, 5, "生长减慢14秒"), ("6", 0, 8, "生长大大减慢14秒")]),
    ("1003", RANDOM, FUNC_STATUS, "自动收卡", 6, "达到第7级称号后解锁", "带卡片的萝卜成熟时自己跳出来",
     15, [("7", 100, 0, "自动收卡8秒"), ("8", 300, 7, "自动收卡12秒"), ("9", 0, 10, "自动收卡16秒")]),
    ("1004", RANDOM, FUNC_STATUS, "久久熟", 8, "达到第9级称号后解锁", "新长出的萝卜成熟得更久",
     20, [("10", 100, 0, "成熟延长10秒"), ("11", 300, 9, "成熟延长14秒"), ("12", 0, 12, "成熟大大延长14秒")]),
    ("1005", RANDOM, FUNC_INSTANT, "幸运钻石", 0, "一开始就有", "拔光田里所有的萝卜，蜗牛送来钻石",
     15, [("0", 0, 0, "幸运钻石")]),
    ("2001", PLAIN, FUNC_INSTANT, "加时沙漏", 0, "一开始就有", "增加1秒游戏时间，每6分钟自动补充",
     0, [("1", 0, 0, "增加1秒")]),
]


def item_table():
    rows = []
    for iid, gain, func, name, unlock, unlock_text, func_text, weight, levels in ITEMS:
        level_data = {}
        for n, (value, cost, need, text) in enumerate(levels, start=1):
            level_data[str(n)] = {"level": n, "functionValue": value, "levelUpCost": cost,
                                  "rankNeed": need, "upgradeDescription": text}
        rows.append({
            "itemTypeID": iid, "itemGainType": gain, "itemFunctionType": func, "name": name,
            "nameImage": "item_%s_name.png" % iid, "unlockRank": unlock,
            "unlockDescription": unlock_text, "iconImage": "item_%s.png" % iid,
            "detailImage": "item_%s_detail.png" % iid, "functionDescription": func_text,
            "minLevel": 1, "maxLevel": len(levels), "gainProbability": weight,
            "levelData": level_data,
        })
    write("ItemType.plist", {"items": rows})


# ---------------------------------------------------------------- ranks
GROUPS = ["新芽农夫", "嫩叶农夫", "花开农夫", "丰收农夫", "萝卜大师"]
LOWER_BOUNDS = [0, 60, 120, 180, 240,
                330, 500, 700, 850, 1000,
                1350, 1500, 1650, 1800, 1950,
                2100, 2200, 2300, 2400, 2500,
                2800, 2950, 3100, 3300, 3600]
REFILL_CAP = [3, 4, 5, 6, 8]
ROMAN = ["I", "II", "III", "IV", "V"]


def rank_map(rank):
    return "1" if rank < 5 else "2" if rank < 12 else "3"


def rank_table():
    rows = []
    for rank, lower in enumerate(LOWER_BOUNDS):
        group = rank // 5
        upper = LOWER_BOUNDS[rank + 1] - 1 if rank + 1 < len(LOWER_BOUNDS) else 99999999
        rows.append({
            "scoreLowerBound": lower, "scoreUpperBound": upper,
            "rankDescription": "%s %s" % (GROUPS[group], ROMAN[rank % 5]),
            "mapTypeID": rank_map(rank), "addTimeItemAutoAddMax": REFILL_CAP[group],
            "rankGroupIndex": group + 1,
        })
    write("RankType.plist", {"ranks": rows})


# ---------------------------------------------------------------- cards and albums
CARDS = [
    ("3001", 30, "晨露萝卜", "喝着清晨第一滴露水长大的萝卜。", "上午7点到下午1点，在晨露萝卜苗成熟时拔出。"),
    ("3002", 20, "小蜗牛", "慢吞吞地爬过菜园的小蜗牛。", "上午7点到下午1点，等晨露萝卜苗枯萎后再拔出。"),
    ("3003", 30, "蝴蝶萝卜", "叶子像翅膀一样扇动的萝卜。", "上午7点到下午1点，在蝴蝶萝卜苗成熟时拔出。"),
    ("3004", 20, "老稻草人", "守了菜园很多年的稻草人。", "上午7点到下午1点，等蝴蝶萝卜苗枯萎后再拔出。"),
    ("3005", 30, "晚霞萝卜", "被夕阳染红的萝卜。", "下午2点到6点，在晚霞萝卜苗成熟时拔出。"),
    ("3006", 20, "懒猫", "在田埂上晒太阳的懒猫。", "下午2点到6点，等晚霞萝卜苗枯萎后再拔出。"),
    ("3007", 30, "南瓜萝卜", "圆滚滚像南瓜一样的萝卜。", "下午2点到6点，在南瓜萝卜苗成熟时拔出。"),
    ("3008", 20, "归巢小鸟", "傍晚飞回家的小鸟。", "下午2点到6点，等南瓜萝卜苗枯萎后再拔出。"),
    ("3009", 30, "月光萝卜", "在月光下闪闪发亮的萝卜。", "晚上7点到早上6点，在月光萝卜苗成熟时拔出。"),
    ("3010", 20, "猫头鹰", "夜里守着田野的猫头鹰。", "晚上7点到早上6点，等月光萝卜苗枯萎后再拔出。"),
    ("3011", 30, "流星萝卜", "从天上掉下来的萝卜。", "晚上7点到早上6点，在流星萝卜苗成熟时拔出。"),
    ("3012", 20, "萤火虫", "提着小灯笼的萤火虫。", "晚上7点到早上6点，等流星萝卜苗枯萎后再拔出。"),
]
# Four slots per page, two by two; the seal sits on the lower right corner of the picture.
SLOTS = [(170, 760), (470, 760), (170, 420), (470, 420)]
ALBUMS = [("1", 300, ["3001", "3002", "3003", "3004"]),
          ("2", 400, ["3005", "3006", "3007", "3008"]),
          ("3", 500, ["3009", "3010", "3011", "3012"])]


def card_tables():
    cards = [{
        "cardTypeID": cid, "exchangeValue": value, "albumImage": "card_%s_small.png" % cid,
        "detailImage": "card_%s.png" % cid, "cardName": name, "cardIntroduction": intro,
        "cardCollectWay": way,
    } for cid, value, name, intro, way in CARDS]
    write("CardType.plist", {"cards": cards})
    albums = []
    for aid, value, ids in ALBUMS:
        infos = []
        for cid, (x, y) in zip(ids, SLOTS):
            infos.append({
                "cardTypeID": cid,
                "displayPosX": float(x), "displayPosY": float(y),
                "sealPosX": float(x + 60), "sealPosY": float(y - 90),
                "touchPosX": float(x), "touchPosY": float(y),
                "touchWidth": 220.0, "touchHeight": 290.0,
            })
        albums.append({"albumTypeID": aid, "exchangeValue": value, "albumCardInfos": infos})
    write("AlbumType.plist", {"albums": albums})


if __name__ == "__main__":
    os.makedirs(ROOT, exist_ok=True)
    carrot_tables()
    generation_table()
    map_table()
    status_table()
    item_table()
    rank_table()
    card_tables()
