"""The main menu scene (build index 0, "MainMenu")."""
from art.species import PLAYER_SCALE
from catalogue import ENVIRONMENTS, LEVELS, QUEST_DAYS, QUEST_TASKS, SKINS, quest_captions
from catalogue import SKILLS as SKILL_COUNT
from ui import (C, obj, prefab, visual, model, ui, btn, label, panel, image, text, call, switch, button,
                lock_overlay, sound, strip, TOP_Y, BANNER)

M = "/MenuManager"
MM = "MainMenuScript"
CV = "/Canvas"
ITEMS = CV + "/MainMenuItems"
CAR = CV + "/AnimalPanel"
CS = "CarSelectionScript"
LV = CV + "/LevelPanel"
SK = CV + "/SkillPanel"

FLAG_COLOURS = [(0.8, 0.1, 0.1), (0.1, 0.3, 0.8), (0.1, 0.6, 0.2), (0.9, 0.8, 0.1),
                (0.9, 0.5, 0.1), (0.5, 0.1, 0.6)]

# Captions of the quest days, in the order of the tasks' rows (from the catalogue's targets).
QUEST_CAPTIONS = [quest_captions(day) for day in QUEST_DAYS]

WOLF_PRICES = [0, 2000, 4000, 7000, 10000]  # cash: about levels 5, 9, 15 and after the campaign
COATS = ["CheetahGold", "CheetahSnow", "CheetahNight", "CheetahRed", "CheetahKing"]
MENU_SPOT = (0, 0, 3.5)  # where the menu's cheetah and the showroom's stand are
ENV_PRICES = [0, 20, 40]                   # diamonds; environment 1 is everyone's
SKILL_PRICES = [10, 20, 40, 60, 80]        # diamonds
ENV_NAMES = ["Snow", "Desert", "Forest"]   # what each environment plays, wherever it is shown
MODE_NAMES = ["Desert", "Savanna", "Jungle"]  # the "Mode" texts the analytics have always had


def m(op, arg=None):
    return call(M, MM, op, arg)


def cs(op, arg=None):
    return call(CAR, CS, op, arg)


def quest_days(path, script, closable=True):
    days = []
    for d in range(len(QUEST_DAYS)):
        rows = []
        for n in range(QUEST_TASKS):
            rows.append(prefab("task_row", f"Task{n + 1}", set_={
                "": {"RectTransform": {"anchored_position": [0, 260 - n * 110]}},
                "#0": {"Text": {"text": QUEST_CAPTIONS[d][n]}},
                "#4": {"Button": {"on_click": [call(script, "DailyQuestScript", "GetReward",
                                                    n + 1)]}},
            }))
        days.append(ui(f"Day{d + 1}", 0, -40, 1000, 700, [], rows, active=False))
    children = [label("Title", 0, TOP_Y, 800, 80, "Daily Quests", 56),
                label("Timer", 0, 330, 600, 60, "Ready", 36)] + days
    if closable:
        children.append(btn("Close", 860, TOP_Y - 5, 140, 100, "X", switch(path, False), edge="tr"))
    return panel(path.rsplit("/", 1)[1], children, active=False)


def menu_player():
    # Children by index: 0 body, 1 head, 2..6 skill previews 1..5, 7 the shared aura.
    colours = [(1, 0.6, 0.1), (0.6, 0.3, 1), (0.2, 0.8, 1), (1, 0.2, 0.2), (0.9, 0.9, 0.2)]
    # The cheetah in the chosen coat, idling (a model with no moving clip plays its idle).
    kids = [obj("Body", [model("cheetah", PLAYER_SCALE)]), obj("Head", pos=(0, 0.9, 1))]
    kids += [obj(f"Skill{i + 1}Preview", [visual("sphere", colours[i], (4, 0.3, 4)),
                                          C("DisabledParticals")], active=False)
             for i in range(SKILL_COUNT)]
    kids.append(obj("SkillAura", [visual("cylinder", (1, 1, 0.6), (2, 0.05, 2))], active=False))
    return obj("MenuCheetah", [C("TextureChangeScript", mat=["CheetahGold", "CheetahSnow",
                                                             "CheetahNight", "CheetahRed",
                                                             "CheetahKing"])], kids,
               pos=MENU_SPOT, rot=(0, 150, 0))


def flags():
    # Flag 0 is "no flag chosen yet": it holds the welcome dialog, so the dialog shows until a
    # name and flag are confirmed.
    pictures = [ui("Flag0", 0, 0, 1920, 1080, [], [name_dialog()])]
    for i, c in enumerate(FLAG_COLOURS):
        pictures.append(ui(f"Flag{i + 1}", -800, TOP_Y, 90, 60, [image(c, f"flag{i + 1}", False)],
                           edge="tl", active=False))
    return ui("Flags", 0, 0, 1920, 1080, [], pictures)


def name_dialog():
    D = ITEMS + "/Flags/Flag0/NameDialog"
    flag_buttons = []
    for i, c in enumerate(FLAG_COLOURS):
        x = -375 + i * 150
        flag_buttons.append(ui(f"FlagBtn{i + 1}", x, -20, 120, 80, [
            image(c, f"flag{i + 1}"), button(call(D, "EnterNameAndFlagScript", "EnterNamesFlags",
                                                  i + 1))],
            [ui("Chosen", 0, -55, 120, 12, [image((1, 1, 1), "underline", False)],
                active=False)]))
    return panel("NameDialog", [
        label("Title", 0, 300, 1000, 80, "Name your cheetah", 56),
        ui("NameInput", 0, 150, 700, 90, [image((0.9, 0.9, 0.9), "field"), text("", 40),
                                           C("InputField", character_limit=16)]),
        label("FlagCaption", 0, 70, 700, 60, "Choose your flag", 36),
        ui("FlagRow", 0, 0, 1000, 200, [], flag_buttons),
        ui("NoFlag", 0, -120, 40, 40, [image((0.5, 0.5, 0.5), "question", False)]),
        label("Hint", 0, -200, 800, 50, "Type a name and pick a flag", 32, color=(1, 0.85, 0.5)),
        btn("OkBtn", 120, -300, 260, 100, "OK", call(D, "EnterNameAndFlagScript", "OkBtnClicked"),
            interactable=False),
        btn("Later", -200, -300, 260, 100, "Later", switch(ITEMS + "/Flags/Flag0", False)),
    ], comps=[C("EnterNameAndFlagScript",
                Flags=[D + "/NoFlag"] + [f"{D}/FlagRow/FlagBtn{i + 1}/Chosen"
                                         for i in range(len(FLAG_COLOURS))],
                InputField=D + "/NameInput", OKBtn=D + "/OkBtn", Hint=D + "/Hint", Handler=M)],
            active=True)


def gift():
    G = CV + "/GiftDialog"
    dialog = panel("GiftDialog", [
        ui("Backdrop", 0, 0, 900, 700, [image((0.2, 0.15, 0.05), "chest_bg", False)]),
        label("Title", 0, 280, 800, 80, "Daily Gift", 56),
        # The closed chest and the reward take turns: each is a layer of its own.
        ui("Closed", 0, 0, 800, 400, [image((0, 0, 0), "clear")], [
            ui("Chest", 0, 50, 300, 200, [image((0.6, 0.4, 0.1), "chest", False)]),
            # Shut while the gift waits; child 0 its glow when ready, child 1 the chest itself.
            btn("Open", 0, -140, 300, 100, "Open", m("GiftBtnClicked"), sound="chest_open",
                children=[ui("Ready", 135, 35, 30, 30, [image((1, 0.2, 0.2), "dot", False)],
                             active=False),
                          ui("ChestPress", 0, 190, 300, 200,
                             [image((0, 0, 0), "touch"), button(m("GiftBtnClicked"))])]),
            label("Wait", 0, -230, 700, 50, "", 32)]),
        ui("Reward", 0, 0, 800, 400, [image((0, 0, 0), "clear")], [
            label("Amount", 0, 60, 400, 100, "+0", 72),
            btn("Collect", 0, -140, 300, 100, "Collect", switch(G, False),
                switch(G + "/Reward", False), switch(G + "/Closed", True), sound="coin")],
           active=False),
        btn("Close", 860, TOP_Y - 5, 140, 100, "X", switch(G, False), switch(G + "/Reward", False),
            switch(G + "/Closed", True), edge="tr"),
    ], active=False)
    return dialog


def gain(name, x, y, edge=None):
    """The short "+50" that shows where a balance has just risen."""
    return ui(name, x, y, 150, 46, [image((0.05, 0.08, 0.06), "plate", False),
                                    text("+0", 28, (1, 0.85, 0.3))], edge=edge, active=False)


def main_items():
    I = ITEMS
    attr_rows = []
    for i, (name, op, lvl, amt) in enumerate([
            ("Health", "HealthAttributeBtnClicked", "HealthLevel", "HealthPrice"),
            ("Defence", "DefenceAttributeBtnClicked", "DefenceLevel", "DefencePrice"),
            ("Attack", "AttackAttributeBtnClicked", "AttackLevel", "AttackPrice")]):
        y = 90 - i * 135
        # Under each row, what its next tier gives in play.
        attr_rows += [label(f"{name}Caption", -260, y, 220, 80, name, 34),
                      label(lvl, -80, y, 120, 80, "1", 34),
                      btn(f"{name}Upgrade", 120, y, 240, 90, "Upgrade", m(op)),
                      label(amt, 320, y, 140, 80, "500", 34),
                      label(f"{name}Next", 0, y - 60, 760, 36, "", 24)]
    upgrades = panel("UpgradePanel", [label("Title", 0, 250, 800, 80, "Upgrades", 56)] + attr_rows +
                     [ui("NotEnoughCash", 0, -330, 760, 70,
                         [image((0.5, 0.1, 0.1), "toast", False), text("", 32)], active=False),
                      btn("Close", 860, TOP_Y - 5, 140, 100, "X", switch(I + "/UpgradePanel", False),
                          edge="tr")],
                     active=False)
    # Reading and handling, on a card over the settings: each row's choice is underlined.
    ap = I + "/SettingsPanel/AccessPanel"

    def choice(name, x, y, word, op, arg):
        return btn(name, x, y, 230, 90, word, call(ap, "AccessSettings", op, arg),
                   children=[ui("Chosen", 0, -55, 210, 12, [image((1, 1, 1), "underline", False)],
                                active=False)])
    access = panel("AccessPanel", [
        label("Title", 0, 340, 800, 80, "Accessibility", 56),
        label("TextCaption", -470, 200, 260, 80, "Text size", 34),
        choice("TextSize1", -160, 200, "Normal", "SelectTextSize", 1),
        choice("TextSize2", 100, 200, "Large", "SelectTextSize", 2),
        choice("TextSize3", 360, 200, "Largest", "SelectTextSize", 3),
        label("MotionCaption", -470, 40, 260, 80, "Motion", 34),
        choice("Motion0", -160, 40, "Full", "SelectMotion", 0),
        choice("Motion1", 100, 40, "Reduced", "SelectMotion", 1),
        label("StickCaption", -470, -120, 260, 80, "Touch stick", 34),
        choice("Stick0", -160, -120, "Left", "SelectStick", 0),
        choice("Stick1", 100, -120, "Right", "SelectStick", 1),
        label("StickNote", 100, -215, 760, 40, "Right puts the buttons on the left", 26,
              color=(0.85, 0.9, 0.85)),
        btn("Done", 0, -360, 240, 90, "Done", switch(ap, False)),
        btn("Close", 860, TOP_Y - 5, 140, 100, "X", switch(ap, False), edge="tr"),
    ], active=False, comps=[C("AccessSettings")])
    settings = panel("SettingsPanel", [
        label("Title", 0, 340, 440, 80, "Settings", 56),
        btn("Access", 390, 340, 280, 80, "Accessibility", switch(ap, True)),
        btn("Low", -300, 220, 220, 90, "Low", m("SelectQuality", 1),
            children=[ui("LowQ", 0, -55, 200, 12, [image((1, 1, 1), "underline", False)])]),
        btn("Medium", 0, 220, 220, 90, "Medium", m("SelectQuality", 2),
            children=[ui("MedQ", 0, -55, 200, 12, [image((1, 1, 1), "underline", False)])]),
        btn("High", 300, 220, 220, 90, "High", m("SelectQuality", 3),
            children=[ui("HighQ", 0, -55, 200, 12, [image((1, 1, 1), "underline", False)])]),
        btn("SoundOnBtn", -150, 100, 240, 90, "Sound on", m("SelectSound", 0),
            children=[ui("SoundOn", 0, -55, 200, 12, [image((1, 1, 1), "underline", False)])]),
        btn("SoundOffBtn", 150, 100, 240, 90, "Sound off", m("SelectSound", 1),
            children=[ui("SoundOff", 0, -55, 200, 12, [image((1, 1, 1), "underline", False)])]),
        *volume_row("Music", -20), *volume_row("Effects", -140),
        btn("Male", -150, -260, 240, 90, "Male", m("GenderClick", 1),
            children=[ui("Icon", 0, 0, 10, 10, []),
                      ui("Chosen", 0, -55, 200, 12, [image((1, 1, 1), "underline", False)])]),
        btn("Female", 150, -260, 240, 90, "Female", m("GenderClick", 2),
            children=[ui("Icon", 0, 0, 10, 10, []),
                      ui("Chosen", 0, -55, 200, 12, [image((1, 1, 1), "underline", False)])]),
        btn("RateUs", -150, -380, 240, 90, "Rate us", m("RateUsBtn")),
        btn("MoreGames", 150, -380, 240, 90, "More games", m("MoreAppsBtn")),
        label("LinkNote", 0, -450, 600, 40, "Both open your browser", 26,
              color=(0.85, 0.9, 0.85)),
        btn("Close", 860, TOP_Y - 5, 140, 100, "X", switch(I + "/SettingsPanel", False), edge="tr"),
        access,
    ], active=False)
    # The painter sets each number beside the caption that says what it counts.
    stats = panel("StatsPanel", [
        label("Title", 0, 300, 800, 80, "Your cheetah", 56),
        label("LevelStats", 0, 180, 600, 60, "1", 36),
        label("ExperienceStats", 0, 110, 600, 60, "0 / 1000", 36),
        label("Hunted", 0, 40, 600, 60, "0", 36),
        label("HealthStats", 0, -30, 600, 60, "100", 36),
        label("AttackStats", 0, -100, 600, 60, "10", 36),
        label("DefenceStats", 0, -170, 600, 60, "5", 36),
        btn("Close", 860, TOP_Y - 5, 140, 100, "X", switch(I + "/StatsPanel", False), edge="tr"),
    ], active=False)
    # One button per environment, named for what it plays; each stores its old "Mode" text.
    modes = [btn(f"Mode{k}", -700 + (k - 1) * 250, -460, 230, 80, ENV_NAMES[k - 1],
                 m("ChooseEnvironment", k), edge="bl", children=[
                     ui("Chosen", 0, -50, 210, 10, [image((1, 1, 0.3), "underline", False)],
                        active=False),
                     ui("Lock", 95, 25, 30, 30, [image((1, 1, 1), "padlock", False)],
                        active=False)])
             for k in range(1, ENVIRONMENTS + 1)]
    # A phone's fingertip each: 125 apart, and the rows above kept clear of them and the modes.
    skills = [btn(f"Preview{n}", 360 + (n - 1) * 125, -460, 100, 100, f"S{n}", m("SkillBtnClicked", n),
                  edge="br") for n in range(1, SKILL_COUNT + 1)]
    return ui("MainMenuItems", 0, 0, 1920, 1080, [], [
        ui("Backdrop", 0, 0, 1920, 1080, [image((0.3, 0.45, 0.25), "menu_bg")]),
        # The player's block at the top left, the balances at the top right, the screens in the
        # middle, the side buttons down the edges and the mode and skill rows along the bottom.
        # Dark plates under the top bar's words, so they read on any sky the last level left.
        ui("PlayerPlate", -492, 362, 720, 140, [image((0.05, 0.08, 0.06), "plate", False)],
           edge="tl"),
        ui("BalancePlate", 580, TOP_Y, 420, 70, [image((0.05, 0.08, 0.06), "plate", False)],
           edge="tr"),
        label("Name", -600, TOP_Y, 300, 60, "abc", 36, edge="tl"),
        label("PlayerLevel", -390, TOP_Y, 160, 60, "LVL 1", 32, edge="tl"),
        label("CP", -220, TOP_Y, 160, 60, "CP 10", 32, edge="tl"),
        ui("ExperienceBar", -600, 355, 400, 20, [image((0.2, 0.6, 1), "bar", False, 0.0)],
           edge="tl"),
        label("Experience", -600, 320, 400, 40, "0 / 1000", 24, edge="tl"),
        label("Cash", 470, TOP_Y, 200, 60, "0", 36, edge="tr"),
        label("Diamonds", 700, TOP_Y, 180, 60, "0", 36, edge="tr"),
        gain("CashGain", 470, TOP_Y - 70, "tr"),
        gain("DiamondGain", 700, TOP_Y - 70, "tr"),
        btn("PlayBtn", 0, 0, 400, 140, "Play", m("PlayBtnClicked")),
        btn("LevelsBtn", 0, -160, 300, 100, "Levels", switch(LV, True)),
        btn("AnimalsBtn", -400, -160, 300, 100, "Cheetah", switch(CAR, True), switch(I, False),
            switch("/Showroom", True), switch("/MenuCheetah", False)),
        btn("SkillsBtn", 400, -160, 300, 100, "Skills", switch(SK, True)),
        btn("UpgradesBtn", -400, -290, 300, 100, "Upgrades", switch(I + "/UpgradePanel", True)),
        btn("QuestsBtn", 0, -290, 300, 100, "Quests", switch(CV + "/QuestPanel", True)),
        btn("StatsBtn", 400, -290, 300, 100, "Stats", switch(I + "/StatsPanel", True)),
        btn("SettingsBtn", 860, 345, 140, 90, "Set", switch(I + "/SettingsPanel", True), edge="tr"),
        # The one video button of the menu says what it pays; no button shows an ad for nothing.
        btn("VideoBtnShop", 810, 210, 240, 90, "+500", cs("VideoButtonClicked"), edge="tr",
            active=False),
        # The gift button opens the gift dialog; child 0 is its ready mark, child 1 a second
        # button on the chest picture.
        # The gift button opens the dialog at any time: a waiting gift says when it comes.
        btn("GiftBtn", -800, 200, 200, 120, "Gift", switch(CV + "/GiftDialog", True), children=[
            ui("Ready", 80, 50, 40, 40, [image((1, 0.2, 0.2), "dot", False)], active=False)],
            edge="tl"),
        ui("GiftTimerPlate", -800, 105, 180, 50, [image((0.05, 0.08, 0.06), "plate", False)],
           edge="tl"),
        label("GiftTimer", -800, 105, 180, 50, "Ready", 28, edge="tl"),
    ] + modes + skills + [upgrades, settings, stats, flags()], active=False)


def animal_panel():
    P = CAR
    skin_btns = []
    for n in range(1, SKINS + 1):
        skin_btns.append(btn(f"Skin{n}", -700 + (n - 1) * 150, -300, 130, 130, f"{n}",
                             cs("PlayerTextureBtnClicked", n), children=[
                                 ui("Highlight", 0, -75, 120, 12,
                                    [image((1, 1, 0.3), "underline", False)], active=False),
                                 # The worn skin's tick, in the corner clear of the number.
                                 ui("Worn", 45, 45, 34, 34, [image((1, 1, 1), "tick", False)],
                                    active=False)],
                             edge="b"))
    env_btns = []
    for k in range(1, ENVIRONMENTS + 1):
        # The animator on the button is switched on while the environment is highlighted.
        env_btns.append(ui(f"Env{k}", 300 + (k - 1) * 200, -300, 180, 130, [
            image((0.3, 0.4, 0.5), f"env{k}"), button(cs("EnvSelectionClicked", k)),
            C("Animator", clips=[{"name": "Pulse", "length": 1}])], [
            ui("Highlight", 0, -75, 170, 12, [image((1, 1, 0.3), "underline", False)],
               active=False),
            # Below the button, clear of Select; only the next locked one shows, with its price.
            btn("Buy", 0, -135, 160, 90, f"{ENV_PRICES[k - 1]} gems", cs("BuyEnvBtnClicked", k),
                active=False),
            lock_overlay("Locked", 180, 130),
            # The name on a dark strip along the picture's foot, over the lock's shade and clear
            # of its padlock, so it reads on a snowy picture and on a locked one.
            ui("Name", 0, -50, 172, 28, [image((0.02, 0.03, 0.05), "plain", False, alpha=0.6),
                                         text(ENV_NAMES[k - 1], 24)])], edge="b"))
    # 125 apart and clear of the "<" arrow: a phone's fingertip each.
    powers = [btn(f"Power{n}", -720 + (n - 1) * 125, 115, 100, 100, f"S{n}",
                  cs("checkskillstatus", n - 1), cs("skillunlock", n - 1),
                  children=[ui("Locked", 40, 40, 30, 30, [image((0.1, 0.1, 0.1), "lock", False)])])
              for n in range(1, SKILL_COUNT + 1)]
    # The middle stays clear so the skin on show can be seen: only bands along the top and the
    # bottom are painted, and the menu behind is hidden while this screen is open. What sits on
    # a band is anchored to its edge of the screen.
    band = image((0.05, 0.08, 0.06), "panel", False)
    return panel("AnimalPanel", [
        obj("TopBand", [strip("t", 110, BANNER), band]),
        obj("BottomBand", [strip("b", 380), band]),
        label("Title", 0, TOP_Y, 700, 80, "Choose your cheetah", 56, edge="t"),
        # Where the menu's balances stand, so they do not jump as the screen opens.
        label("Cash", 470, TOP_Y, 200, 60, "0", 36, edge="tr"),
        label("Diamonds", 700, TOP_Y, 180, 60, "0", 36, edge="tr"),
        gain("CashGain", 470, TOP_Y - 70, "tr"),
        gain("DiamondGain", 700, TOP_Y - 70, "tr"),
        btn("Left", -500, -20, 120, 120, "<", cs("LeftButtonClicked")),
        btn("Right", 500, -20, 120, 120, ">", cs("RightButtonClicked")),
        # Tapping the price asks before buying; the buy button buys at once.
        btn("Price", 0, -95, 300, 60, "", switch(P + "/BuyDialog", True),
            color=(0.2, 0.2, 0.15), edge="b"),
        ui("CoinImage", -180, -95, 50, 50, [image((1, 0.8, 0.1), "coin", False)], edge="b",
           active=False),
        btn("BuyBtn", 0, -185, 260, 90, "Buy", cs("BuyButtonClicked"), edge="b", active=False),
        # Select wears the skin on show; a locked one shows Buy and a lock beside its price.
        btn("SelectBtn", 300, -165, 260, 90, "Select", cs("SelectButtonClicked"), edge="b"),
        ui("Locked", 185, -95, 44, 44, [image((1, 1, 1), "padlock", False)], edge="b",
           active=False),
        btn("Back", -860, TOP_Y - 5, 160, 100, "Back", cs("BackBtnClicked"), switch(P, False),
            switch(ITEMS, True), switch("/Showroom", False), switch("/MenuCheetah", True),
            edge="tl"),
        # Well left of the "<" arrow, so neither press lands on the other.
        btn("VideoBtn", -780, -130, 260, 90, "+500", cs("VideoButtonClicked"), active=False),
        label("PowerPrice", -250, 200, 300, 60, "", 32),
        btn("BuyPower", -250, 260, 220, 80, "Buy power", cs("buyskillbtnclicked"), active=False),
    ] + skin_btns + env_btns + powers + [
        panel("BuyDialog", [
            label("Ask", 0, 100, 900, 100, "Buy this cheetah?", 48),
            btn("Yes", -200, -100, 260, 100, "Yes", cs("YesButtonClickedBuyDialog")),
            btn("No", 200, -100, 260, 100, "No", cs("NoButtonClickedBuyDialog")),
        ], w=1000, h=500, active=False),
        panel("NotEnoughCash", [
            label("Say", 0, 60, 900, 100, "Not enough cash. Hunt more!", 44),
            btn("Ok", 0, -120, 260, 100, "OK", cs("OkButtonNotEnoughCash")),
        ], w=1000, h=500, active=False),
        ui("NotEnough", 0, 300, 700, 80, [image((0.5, 0.1, 0.1), "toast", False),
                                          text("Not enough gems", 40), C("DestroyScript")],
           active=False),
    ], comps=[C(CS, cashText=ITEMS + "/Cash", CashTextShop=P + "/Cash",
                DiamondText=ITEMS + "/Diamonds", DiamondTextShop=P + "/Diamonds",
                BuyButton=P + "/BuyBtn", Locked=P + "/Locked", SelectButton=P + "/SelectBtn",
                Equipped=[f"{P}/Skin{n}/Worn" for n in range(1, SKINS + 1)],
                VehiclePriceText=P + "/Price", CoinImage=P + "/CoinImage",
                BuyDialog=P + "/BuyDialog", NotEnoughCashDialog=P + "/NotEnoughCash",
                buyskillbtn=P + "/BuyPower", skillpricettext=P + "/PowerPrice",
                skillprice=SKILL_PRICES,
                skilllocked=[f"{P}/Power{n}/Locked" for n in range(1, SKILL_COUNT + 1)],
                VideoButton=P + "/VideoBtn", VideoBtnShop=ITEMS + "/VideoBtnShop",
                WolfPrices=WOLF_PRICES, Wolf=[f"/Showroom/Skin{n}" for n in range(1, SKINS + 1)],
                BtnHighLight=[f"{P}/Skin{n}/Highlight" for n in range(1, SKINS + 1)],
                EnvLocked=[f"{P}/Env{k}/Locked" for k in range(1, ENVIRONMENTS + 1)],
                EnvHighLight=[f"{P}/Env{k}/Highlight" for k in range(1, ENVIRONMENTS + 1)],
                EnvPrices=ENV_PRICES, NotEnoughText=P + "/NotEnough", Can=P,
                EnvBuy=[f"{P}/Env{k}/Buy" for k in range(1, ENVIRONMENTS + 1)],
                Loading=CV + "/Loading")], sprite="touch")


def level_panel():
    buttons = []
    for n in range(1, LEVELS + 1):
        col, row = (n - 1) % 5, (n - 1) // 5
        x, y = -440 + col * 220, 250 - row * 160
        buttons.append(prefab("level_button", f"Level{n}", set_={
            "": {"RectTransform": {"anchored_position": [x, y]},
                 "Text": {"text": str(n)},
                 "Button": {"on_click": [call(LV, "LevelSelectionScript", "LevelButtonClicked", n),
                                         call(LV, "LevelSelectionScript", "LoadLevel")]}}}))
        # The best stars won on the level, under its button.
        buttons.append(ui(f"Level{n}Stars", x, y - 68, 120, 36, [], [
            ui(f"Star{k}", -40 + 40 * (k - 1), 0, 34, 34,
               [image((1, 0.8, 0.2), "star_empty", False)]) for k in (1, 2, 3)]))
    from levels import OBJECTIVES
    return panel("LevelPanel", [label("Title", 0, TOP_Y, 800, 80, "Choose a level", 56)] + buttons +
                 # What the level pointed at (or the next to play) asks, and how it opens.
                 [label("Hint", 0, -395, 1300, 130, "", 30, color=(0.85, 0.9, 0.85)),
                  btn("Back", -860, TOP_Y - 5, 160, 100, "Back", switch(LV, False), edge="tl")],
                 comps=[C("LevelSelectionScript", Hint=LV + "/Hint", Goals=OBJECTIVES,
                          locks=[f"{LV}/Level{n}/Lock" for n in range(1, LEVELS + 1)],
                          buttons=[f"{LV}/Level{n}" for n in range(1, LEVELS + 1)],
                          stars=[f"{LV}/Level{n}Stars" for n in range(1, LEVELS + 1)])])


# What each skill is called and does, shown under its button in the skill shop. Every skill
# fells the animals within its 4 m reach (the skill effect's 8 m collider); each says how, and
# the roar, which the shrines of levels 8 and 20 also give, says so.
SKILLS = [
    ("Sprint", "Dashes through all within 4\u00a0m"),
    ("Roar", "Fells all within 4\u00a0m; also at the shrine, levels 8 and 20"),
    ("Pounce", "Leaps onto all within 4\u00a0m"),
    ("Stalk", "Strikes unseen at all within 4\u00a0m"),
    ("Second wind", "A last burst at all within 4\u00a0m"),
]


def skill_panel():
    skills, about = [], []
    for n in range(1, SKILL_COUNT + 1):
        x = -440 + (n - 1) * 220
        skills.append(btn(f"Skill{n}", x, 130, 180, 180, f"Skill {n}",
                          call(SK, "SkillSelection", "checkskillstatus", n - 1),
                          call(SK, "SkillSelection", "skillunlock", n - 1),
                          children=[ui("Locked", 70, 70, 40, 40,
                                       [image((0.1, 0.1, 0.1), "lock", False)])]))
        name, does = SKILLS[n - 1]
        price = label(f"Skill{n}GemPrice", x, -130, 200, 50, str(SKILL_PRICES[n - 1]), 30)
        about += [label(f"Skill{n}Name", x, 5, 200, 50, name, 34),
                  label(f"Skill{n}About", x, -65, 200, 90, does, 22, color=(0.85, 0.9, 0.85)),
                  price]
    return panel("SkillPanel", [
        # The card's top edge keeps just under the banner's strip: the title stands lower than
        # the top row's buttons so it does not crowd that edge.
        label("Title", 0, TOP_Y - 40, 800, 80, "Skills", 56),
        # Over the menu's own diamonds, which show dimmed behind the card.
        label("Diamonds", 700, TOP_Y, 180, 60, "0", 36, edge="tr"),
        gain("DiamondGain", 700, TOP_Y - 70, "tr"),
        # The chosen skill's price, beside the button that buys it.
        label("GemPrice", -180, -250, 300, 60, "", 40),
        btn("Buy", 160, -250, 260, 90, "Buy", call(SK, "SkillSelection", "buyskillbtnclicked"),
            active=False),
        btn("Back", -860, TOP_Y - 5, 160, 100, "Back", switch(SK, False), edge="tl"),
        # Under the buy row, clear of the title.
        ui("NotEnough", 0, -370, 700, 80, [image((0.5, 0.1, 0.1), "toast", False),
                                          text("Not enough gems", 40), C("DestroyScript")],
           active=False),
    ] + skills + about,
        comps=[C("SkillSelection", buyskillbtn=SK + "/Buy", skillpricettext=SK + "/GemPrice",
                 Diamondtext=SK + "/Diamonds", NotEnoughText=SK + "/NotEnough", Can=SK,
                 skillprice=SKILL_PRICES,
                 skillpricelabels=[f"{SK}/Skill{n}GemPrice" for n in range(1, SKILL_COUNT + 1)],
                 skilllocked=[f"{SK}/Skill{n}/Locked" for n in range(1, SKILL_COUNT + 1)])])


def anim_items():
    return ui("AnimItems", 0, 0, 1920, 1080, [image((0, 0, 0), "intro")], [
        label("StoryText", 0, 0, 1600, 200, "", 48),
        btn("Skip", 820, -460, 200, 90, "Skip", m("MainStart"), edge="br", active=False),
    ])


def loading():
    return ui("Loading", 0, 0, 1920, 1080, [
        image((0.02, 0.02, 0.02), "loading"), C("LoadingScript", LoadingText=CV + "/Loading/Text")
    ], [
        ui("BarHolder", 0, -300, 1000, 40, [image((0.2, 0.2, 0.2), "bar_bg", False)], [
            ui("Bar", 0, 0, 1000, 40, [image((0.9, 0.7, 0.2), "bar", False, 0.0)])]),
        label("Text", 0, -220, 1000, 60, "Loading...", 36),
    ], active=False)


def volume_row(bus, y):
    """A volume: its name, a quieter and a louder button either side of a bar, the percent."""
    def step(name, x, glyph):
        # A button as btn() makes it, with its sign drawn large.
        return ui(name, x, y, 90, 90, [image((0.25, 0.45, 0.3), "button"), text(glyph, 56),
                                       button(m(name))])
    return [label(f"{bus}Caption", -470, y, 220, 80, bus, 34),
            step(f"{bus}Quieter", -290, "−"),
            ui(f"{bus}Bar", 0, y, 400, 30, [image((0.2, 0.6, 1), "bar", False, 0.8)]),
            step(f"{bus}Louder", 290, "+"),
            label(f"{bus}Percent", 450, y, 160, 80, "80%", 34)]


def build_menu():
    I = ITEMS
    menu = C(MM, SoundOn=I + "/SettingsPanel/SoundOnBtn/SoundOn",
             MusicVolumeBar=I + "/SettingsPanel/MusicBar",
             EffectsVolumeBar=I + "/SettingsPanel/EffectsBar",
             MusicVolumeText=I + "/SettingsPanel/MusicPercent",
             EffectsVolumeText=I + "/SettingsPanel/EffectsPercent",
             SoundOff=I + "/SettingsPanel/SoundOffBtn/SoundOff",
             LowQ=I + "/SettingsPanel/Low/LowQ", MedQ=I + "/SettingsPanel/Medium/MedQ",
             HighQ=I + "/SettingsPanel/High/HighQ", MainenuSound="/Sounds/MenuMusic",
             CashText=I + "/Cash", CashTextShop=CAR + "/Cash", Diamondtext=I + "/Diamonds",
             DiamondTextShop=CAR + "/Diamonds", GiftDialog=CV + "/GiftDialog",
             GifBtn=CV + "/GiftDialog/Closed/Open", chestTimer=I + "/GiftTimer", TimeInMintues=1440,
             ExperienceBar=I + "/ExperienceBar", NameText=I + "/Name",
             PlayerLevelText=I + "/PlayerLevel", PlayerLevelTextStats=I + "/StatsPanel/LevelStats",
             CPText=I + "/CP", ExperienceText=I + "/Experience",
             ExperienceTextStats=I + "/StatsPanel/ExperienceStats",
             HuntedAnimalsText=I + "/StatsPanel/Hunted",
             HealthTextStats=I + "/StatsPanel/HealthStats",
             AttackTextStats=I + "/StatsPanel/AttackStats",
             DefenceTextStats=I + "/StatsPanel/DefenceStats",
             HealthAttributeText=I + "/UpgradePanel/HealthLevel",
             HealthAmount=I + "/UpgradePanel/HealthPrice",
             DefenceAttributeText=I + "/UpgradePanel/DefenceLevel",
             DefenceAmount=I + "/UpgradePanel/DefencePrice",
             AttackattributeText=I + "/UpgradePanel/AttackLevel",
             AttackAmount=I + "/UpgradePanel/AttackPrice",
             HealthNextText=I + "/UpgradePanel/HealthNext",
             DefenceNextText=I + "/UpgradePanel/DefenceNext",
             AttackNextText=I + "/UpgradePanel/AttackNext",
             MaleBtn=I + "/SettingsPanel/Male", FemaleBtn=I + "/SettingsPanel/Female",
             Flag=[f"{I}/Flags/Flag{i}" for i in range(len(FLAG_COLOURS) + 1)],
             Loading=CV + "/Loading", MainMenuItems=I, AnimItems=CV + "/AnimItems",
             skipbtn=CV + "/AnimItems/Skip", DisplayText=CV + "/AnimItems/StoryText",
             Player="/MenuCheetah", VideoBtnShop=I + "/VideoBtnShop",
             GiftWaitText=CV + "/GiftDialog/Closed/Wait", GiftMenuMark=I + "/GiftBtn/Ready",
             HealthUpgradeBtn=I + "/UpgradePanel/HealthUpgrade",
             DefenceUpgradeBtn=I + "/UpgradePanel/DefenceUpgrade",
             AttackUpgradeBtn=I + "/UpgradePanel/AttackUpgrade",
             NotEnoughCashText=I + "/UpgradePanel/NotEnoughCash",
             ModeButtons=[f"{I}/Mode{k}" for k in range(1, ENVIRONMENTS + 1)],
             ModeMarks=[f"{I}/Mode{k}/Chosen" for k in range(1, ENVIRONMENTS + 1)],
             ModeLocks=[f"{I}/Mode{k}/Lock" for k in range(1, ENVIRONMENTS + 1)],
             ModeNames=MODE_NAMES,
             LinkNote=I + "/SettingsPanel/LinkNote")
    # The opening animation: it shows the skip button, starts the story texts and, once the
    # four texts have been read (32 s from 1 s in), hands over to the menu.
    opening = C("Animator", flags={"Opening": True}, clips=[{
        "name": "Opening", "length": 33.5, "loop": False, "events": [
            {"time": 0.5, "op": "skipon"}, {"time": 1.0, "op": "DisplayText1"},
            {"time": 33.5, "op": "AnimEnd"}]}])
    objects = [
        obj("MenuManager", [menu, C("AnimationEnd"), opening, C(
            "BalanceLabels", Cash=[ITEMS + "/Cash", CAR + "/Cash"],
            Diamonds=[ITEMS + "/Diamonds", CAR + "/Diamonds", SK + "/Diamonds"],
            CashGain=[ITEMS + "/CashGain", CAR + "/CashGain"],
            DiamondGain=[ITEMS + "/DiamondGain", CAR + "/DiamondGain", SK + "/DiamondGain"])]),
        obj("QuestManager", [C("DailyQuestScript", chestTimer=CV + "/QuestPanel/Timer",
                               TimeInMintues=1440,
                               TotalDays=[f"{CV}/QuestPanel/Day{d}"
                                          for d in range(1, len(QUEST_DAYS) + 1)])]),
        # Low and looking a little down, so the cheetah stands above the Play button.
        obj("MainCamera", [C("Camera")], pos=(0, 1.6, -4), rot=(18, 0, 0)),
        menu_player(),
        # The animal screen's cheetah in the coat on show, turning on a stand where the menu's
        # cheetah stands; shown only while that screen is open.
        obj("Showroom", [visual("cylinder", (0.35, 0.3, 0.25), (2.6, 0.25, 2.6))], [
            obj(f"Skin{n}", [model("cheetah", PLAYER_SCALE, material=coat), C("Turntable")],
                pos=(0, 0.25, 0), active=(n == 1))
            for n, coat in enumerate(COATS, start=1)], pos=MENU_SPOT, active=False),
        obj("Sounds", children=[obj("MenuMusic", [C("AudioSource", clip="menu_theme", length=90,
                                                    loop=True)])]),
        ui("Canvas", 0, 0, 1920, 1080, [], [
            main_items(), animal_panel(), level_panel(), skill_panel(),
            # The opening plays over the loading screen, and its skip button with it.
            quest_days(CV + "/QuestPanel", "/QuestManager"), gift(), loading(), anim_items(),
        ]),
    ]
    return {"name": "MainMenu", "objects": objects}
