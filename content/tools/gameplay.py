"""The gameplay scene (build index 1)."""
import json
import os

from art.species import PLAYER_SCALE, CUB_SCALE
from ui import (C, obj, prefab, visual, model, ui, btn, label, panel, image, text, call, switch,
                button, lock_overlay, sound, rect, strip, TOP_Y, BANNER, REF_W, REF_H)
from catalogue import ANIMAL_TAGS, KINDS, LEVELS, QUEST_DAYS, SKILLS
from levels import aim_group_markers, build_levels, START_POSES, OBJECTIVES, STORIES

G = "/GameManager"
GH = "GameplayHandlerScript"
PH = "/CheetahRig/Player"
UI = "/Canvas/GameplayUI"
BTNS = UI + "/GameplayButtons"


def level_pars():
    """Each level's par (seconds of play, share of full health kept) from the bands file."""
    path = os.path.join(os.path.dirname(__file__), "..", "balance.json")
    with open(path) as f:
        levels = sorted(json.load(f)["levels"], key=lambda row: row["level"])
    if [row["level"] for row in levels] != list(range(1, LEVELS + 1)):
        raise SystemExit(f"{path}: needs one object for each level 1 to {LEVELS}")
    for row in levels:
        for field in ("par_time_s", "par_health"):
            if not isinstance(row.get(field), (int, float)) or row[field] <= 0:
                raise SystemExit(f"{path}: level {row['level']} needs a positive {field}")
    return levels


def target_icon(level):
    """The icon beside the level's kill count: the head of the kind its first target is (child 1
    of a level root holds its targets, each a holder whose child 0 is the animal), claw marks
    when it hunts none."""
    targets = level["children"][1].get("children", []) if len(level["children"]) > 1 else []
    first = targets[0].get("children", []) if targets else []
    prefab = first[0].get("prefab") if first else None
    return next((k["icon"] for k in KINDS if k["prefab"] == prefab), "claw")


def gh(op, arg=None):
    return call(G, GH, op, arg)


def player():
    # Children by index: 0 body, 1 head, 2..6 the effects of skills 1..5, 7 the shared skill
    # aura, 8 the carried carcass, 9 the carried plant.
    skills = []
    colours = [(1, 0.6, 0.1), (0.6, 0.3, 1), (0.2, 0.8, 1), (1, 0.2, 0.2), (0.9, 0.9, 0.2)]
    for i in range(SKILLS):
        skills.append(obj(f"Skill{i + 1}Effect", [
            visual("sphere", colours[i], (8, 0.4, 8)),
            C("Collider", size=[8, 2, 8]),
            C("DisabledParticals")], tag="SkillCollider", active=False))
    children = [
        obj("Body", [model("cheetah", PLAYER_SCALE)]),
        obj("Head", pos=(0, 0.9, 1)),
    ] + skills + [
        obj("SkillAura", [visual("cylinder", (1, 1, 0.6), (2, 0.05, 2))], active=False),
        obj("CarcassInJaw", [visual("prop_carcass", (0.7, 0.3, 0.3), (0.6, 0.6, 0.6))],
            pos=(0, 0.55, 1.0),
            active=False),
        obj("PlantInJaw", [visual("prop_plant", (0.2, 0.7, 0.2), (0.5, 0.5, 0.5))],
            pos=(0, 0.6, 1.0),
            active=False),
        obj("Steps", children=[sound(f"Step{n}", f"footstep_{n}", 0.2) for n in (1, 2, 3)] +
            [sound("Strike", "hit", 0.35)]),
    ]
    comps = [
        # The stick is read in the main camera's frame: "up" runs into the screen.
        C("AnimalController", walk_speed=4, run_speed=6, start_event="/RunEvent",
          camera_ref="/MainCamera", stay_in_play_area=True),
        C("Collider", size=[1, 1.5, 1], center=[0, 0.75, 0]),
        C("PlayerHandlerScript", PickBtn=BTNS + "/PickBtn",
          GhostinJaw=PH + "/CarcassInJaw", PlantinJaw=PH + "/PlantInJaw", Handler=G,
          finalpos="/FinalPos", BlackImg=UI + "/BlackImg",
          level18endscene="/Cutscenes/DrinkScene", picksound="/Sounds/Pick"),
        C("TextureChangeScript", mat=["CheetahGold", "CheetahSnow", "CheetahNight", "CheetahRed",
                                      "CheetahKing"]),
        C("MinimapMarker", icon="player", color=[1, 1, 1]),
        C("Footsteps", steps=[f"{PH}/Steps/Step{n}" for n in (1, 2, 3)]),
        # The cheetah's strike is heard on any wild animal.
        C("ContactSound", sound=PH + "/Steps/Strike", tags=ANIMAL_TAGS),
        # Listed by weight: a later clip on beats an earlier one (a hit shows through a pounce).
        C("Animator", clips=[{"name": "Run", "flag": "Moving", "length": 0.6,
                              "animation": "walk|run"},
                             {"name": "Pounce", "flag": "Attack", "length": 0.9, "once": True,
                              "animation": "pounce"},
                             {"name": "Hurt", "flag": "Hurt", "length": 0.4, "once": True,
                              "animation": "hurt"}]),
    ]
    # The leap poses come first: "JumpStop" turns them off and hands the stick the player.
    return obj("CheetahRig", children=[
        obj("LeapPose", [model("cheetah", PLAYER_SCALE),
                         C("Animator", flags={"Leap": True},
                           clips=[{"name": "Leap", "length": 0.9, "animation": "pounce"}])],
            active=False),
        obj("LeapShadow", [visual("plane", (0, 0, 0), (1, 0.01, 2))], active=False),
        obj("Player", comps, children, tag="Player"),
    ])


def family_objects():
    def cub(name, pos):
        # m/0/0 the cub's eyes open at play start, m/1 its shadow
        return obj(name, [model("cheetah", CUB_SCALE)], [
            obj("Model", children=[obj("Eyes", [visual("sphere", (0, 0, 0), (0.1, 0.1, 0.1))],
                                       active=False)]),
            obj("Shadow", [visual("plane", (0, 0, 0), (0.8, 0.01, 1))], active=False)], pos=pos)

    return [
        obj("family2", children=[cub("Cub1", (-1.5, 0, 0)), cub("Cub2", (1.5, 0, 0))],
            active=False),
        obj("Cheetahpsolevel2", pos=(0, 0, -5)),
        obj("Cheetahlevel3", children=[
            obj("Model", children=[obj("Eyes", [visual("sphere", (0, 0, 0), (0.1, 0.1, 0.1))],
                                       active=False)]),
            obj("Cry", [visual("cone", (1, 1, 1), (0.3, 0.5, 0.3))], active=False)],
            comps=[model("cheetah", CUB_SCALE)], pos=(0, 0, 42),
            active=False),
        # Tagged as an animal with a body, so a den's sensor notices the family arriving.
        obj("Family", [C("FollowScript", Target=PH), C("Collider", size=[4, 1.5, 3])], [
            obj("Mother", [model("cheetah", PLAYER_SCALE)], pos=(-1.5, 0, -2)),
            obj("Cub", [model("cheetah", CUB_SCALE)], pos=(1.5, 0, -2))],
            active=False, tag="Animal"),
    ]


def hud():
    return ui("HUD", 0, 0, 1920, 1080, [], [
        ui("HealthBar", -700, 420, 400, 30, [image((0.8, 0.1, 0.1), "bar", False, 1.0)],
           edge="tl"),
        label("HealthText", -700, 420, 400, 30, "100 / 100", 24, edge="tl"),
        ui("StaminaBar", -700, 380, 400, 30, [image((0.9, 0.8, 0.1), "bar", False, 1.0)],
           edge="tl"),
        label("StaminaText", -700, 380, 400, 30, "100 / 100", 24, edge="tl"),
        ui("ExperienceBar", -700, 340, 400, 30, [image((0.2, 0.6, 1), "bar", False, 0.0)],
           edge="tl"),
        label("ExperienceText", -700, 340, 400, 30, "0 / 1000", 24, edge="tl"),
        # Solid plates under the counters: through a see-through one, snowflakes and scenery
        # passing behind read as marks among the numbers.
        ui("TargetBacking", 0, TOP_Y, 300, 64, [image((0.11, 0.18, 0.25), "plate", False)],
           edge="t"),
        ui("BalanceBacking", 525, TOP_Y, 420, 64, [image((0.11, 0.18, 0.25), "plate", False)],
           edge="tr"),
        label("TargetCount", 0, TOP_Y, 300, 50, "0 / 0", 40, edge="t"),
        label("CashText", 430, TOP_Y, 200, 50, "0", 36, edge="tr"),
        label("DiamondText", 620, TOP_Y, 160, 50, "0", 36, edge="tr"),
        # The short "+50" of a kill or a reward, under the balance it joins.
        ui("CashGain", 430, TOP_Y - 62, 150, 46, [image((0.11, 0.18, 0.25), "plate", False),
                                                  text("+0", 28, (1, 0.85, 0.3))], edge="tr",
           active=False),
        ui("DiamondGain", 620, TOP_Y - 62, 150, 46, [image((0.11, 0.18, 0.25), "plate", False),
                                                     text("+0", 28, (1, 0.85, 0.3))], edge="tr",
           active=False),
        # Under the pause button, clear of it.
        ui("Minimap", 800, 180, 260, 260, [image((0, 0, 0), "minimap", False)], edge="tr"),
    ])


def gameplay_buttons():
    skills = []
    for n in range(1, SKILLS + 1):
        x = 360 + (n - 1) * 125
        skills.append(ui(f"Skill{n}", x, -440, 110, 110, [
            image((0.3, 0.3, 0.5), "plain", True, 1.0), text(f"S{n}", 28),
            button(gh("SkillBtnClicked", n), call(f"{BTNS}/Skill{n}", "EnabledSkillAgainScript",
                                                  "DisabledBtn"), sound="pounce"),
            C("EnabledSkillAgainScript")], [lock_overlay("Locked", 110, 110)], edge="br"))
    # A left hand gets the stick on the right and the buttons on the left (the LeftHanded setting).
    return ui("GameplayButtons", 0, 0, 1920, 1080, [C("HandedLayout")], [
        ui("JoystickArea", -660, -290, 600, 500, [
            image((1, 1, 1), "touch", True),
            C("SimpleJoystick", MovementRange=80, JoystickBase=BTNS + "/JoystickArea/Base",
              Stick=BTNS + "/JoystickArea/Stick", PlayerAnimator=PH)], [
            ui("Base", 0, 0, 220, 220, [image((0.5, 0.5, 0.5), "stick_base", False)]),
            ui("Stick", 0, 0, 100, 100, [image((0.9, 0.9, 0.9), "stick", False)]),
        ], edge="bl"),
        btn("PickBtn", 700, -200, 180, 180, "Pick", call(PH, "PlayerHandlerScript", "PickBtnClicked"),
            active=False, sound="pick_chime"),
        # Big enough for a thumb on a phone, and far enough under the banner for its fingertip.
        btn("PauseBtn", 875, TOP_Y - 10, 110, 110, "II", gh("PauseBtnClicked"), edge="tr"),
        # Level 1's first seconds, once, for a player who skipped the tutorial's steps.
        ui("ControlHint", 0, 150, 1300, 120, [
            image((0.11, 0.18, 0.25), "plate", False), text(HINT_KEYS, 36)], active=False),
        obj("HintTimer", [C("ControlHints", Hint=BTNS + "/ControlHint", Touch=HINT_TOUCH,
                            Keys=HINT_KEYS, Seconds=8)]),
    ] + skills)


def dialogs():
    hurt_edge = image((0.8, 0, 0), "hurt", False, alpha=0.2)
    reward_rows = [
        label("CoinsReward", 200, 70, 300, 60, "0", 40),
        label("StaminaReward", 200, 0, 300, 60, "0", 40),
        label("KillsReward", 200, -70, 300, 60, "0", 40),
        label("TotalReward", 200, -160, 300, 70, "0", 52),
    ]
    # The three rewards are cash: the captions say what each one is paid for.
    captions = {"Coins": "Hunt reward", "Stamina": "Stamina bonus", "Kills": "Kill bonus",
                "Total": "Total cash"}
    names = [label(f"{n}Caption", -150, y, 360, 60, captions[n], 36)
             for n, y in (("Coins", 70), ("Stamina", 0), ("Kills", -70), ("Total", -160))]
    return [
        panel("ObjectiveDialog", [
            label("Title", 0, 250, 1000, 80, "Objective", 56),
            label("ObjectiveText", 0, 60, 1200, 240, "", 40),
            btn("OkBtn", 0, -250, 300, 110, "Hunt!", gh("ObjectiveOkBtnClicked")),
        ], active=False),
        panel("BlackScreen", [
            ui("StoryText", 0, 80, 1400, 400, [text("", 40),
                                                C("TextTyper", letterPause=0.03,
                                                  okbutton=UI + "/StoryStart")]),
            btn("SkipStory", 760, TOP_Y, 240, 90, "Skip", gh("skip"), gh("ObjectiveOkBtnClicked"),
                switch(UI + "/BlackScreen", False), switch(UI + "/StoryStart", False), edge="tr"),
        ], color=(0, 0, 0), active=False),
        # Shown by the story typer 3 s after the story starts, and kept after the story ends.
        btn("StoryStart", 0, -380, 340, 110, "Begin", gh("ObjectiveOkBtnClicked"),
            switch(UI + "/BlackScreen", False), switch(UI + "/StoryStart", False), active=False),
        # Splashes and the hurt edges lie under the dialogs, so a pause during a splash can still
        # be resumed; they take no touches.
        ui("CompleteSplash", 0, 0, 1000, 200, [image((0.1, 0.4, 0.1), "panel", False),
                                                text("Well done!", 72)], active=False),
        ui("FailSplash", 0, 0, 1000, 200, [image((0.4, 0.1, 0.1), "panel", False),
                                            text("You are hurt...", 72)], active=False),
        # Red edges at a fifth of full strength: the game stays in view and nothing flashes the
        # whole screen.
        ui("DamageEffect", 0, 0, REF_W, REF_H, [C("AudioSource", clip="hurt", length=0.5,
                                                play_on_awake=True)], [
            # Along the screen's edges, the top one below the banner, the sides between them.
            obj("Top", [strip("t", 80, BANNER), hurt_edge]),
            obj("Bottom", [strip("b", 80), hurt_edge]),
            obj("Left", [strip("l", 80, trim=BANNER + 160, shift=-BANNER / 2), hurt_edge]),
            obj("Right", [strip("r", 80, trim=BANNER + 160, shift=-BANNER / 2), hurt_edge]),
        ], active=False),
        panel("PauseDialog", [
            label("Title", 0, 250, 600, 80, "Paused", 56),
            # 130 apart: a phone's fingertip each (44 CSS px on a 390 px high screen).
            btn("Resume", 0, 110, 360, 100, "Resume", gh("ResumeBtnClicked")),
            btn("Restart", 0, -20, 360, 100, "Restart", gh("RestartBtnClicked")),
            btn("Home", 0, -150, 360, 100, "Home", gh("HomeBtnClicked")),
            btn("Quests", 0, -280, 360, 100, "Quests", switch("/Canvas/QuestPanel", True)),
        ], active=False),
        # The card keeps below the balances and their "+N" (a doubled reward shows there).
        panel("CompleteDialog", names + reward_rows + [
            label("Title", 0, 210, 900, 90, "Level Complete", 60),
            # The stars this finish earned, filled by the level controller.
            ui("Stars", 0, 135, 330, 70, [], [
                ui(f"Star{k}", -110 + 110 * (k - 1), 0, 70, 70,
                   [image((1, 0.8, 0.2), "star_empty", False)]) for k in (1, 2, 3)]),
            btn("VideoBtn", -420, -280, 300, 100, "Double it", gh("VideoButtonClicked")),
            btn("Home", -60, -280, 260, 100, "Home", gh("HomeBtnClicked")),
            btn("Replay", 240, -280, 260, 100, "Again", gh("RestartBtnClicked")),
            btn("NextBtn", 560, -280, 260, 100, "Next", gh("RestartBtnClicked"), active=False),
            # Inside the card; it says what it opens.
            btn("MoreGame", -60, -400, 300, 64, "More games", gh("CP")),
            label("LinkNote", 300, -400, 380, 40, "Opens your browser", 26,
                  color=(0.85, 0.9, 0.85)),
        ], active=False),
        panel("FailDialog", [
            label("Title", 0, 200, 900, 90, "The hunt failed", 60),
            # What ended the run and one tip, written by the level controller.
            label("Reason", 0, 90, 1400, 70, "", 44),
            label("Tip", 0, 10, 1500, 60, "", 32),
            btn("Restart", -200, -150, 320, 110, "Try again", gh("RestartBtnClicked")),
            btn("Home", 200, -150, 320, 110, "Home", gh("HomeBtnClicked")),
        ], active=False),
        # Covers scene changes; it takes every touch while it is shown.
        panel("BlackImg", [], color=(0, 0, 0), active=False),
    ]


def quest_panel(path, days=4):
    from menu import quest_days
    return quest_days(path)


# The controls in the words of the input in use: a touch screen's, or keys and a mouse.
HINT_TOUCH = "Drag the stick to run. Run into prey to bite it, then spring away before it bites back."
HINT_KEYS = ("Arrow keys or WASD run. Run into prey to bite it, then spring away before it "
             "bites back.")


def tutorial_ui():
    T = "/Canvas/TutorialUI"
    # The script sits on a plain child: the full-screen layer itself takes no touches, so the
    # controls under it work.
    S = T + "/Script"
    tut = call(S, "TutorialScript", "OkbtnClicked")
    # Each step sits by the control it points at, anchored to the same edge of the screen, and
    # clear of the sentence in the middle; the first sits above the stick, which it leaves free.
    steps = [
        ("Step1", -810, 40, "Next", "bl"),
        ("Step2", 700, -200, "Next", "br"),
        ("Step3", 360, -300, "Next", "br"),
        ("Step4", 0, 300, "Next", "t"),
        ("Step5", 0, -300, "Go!", None),
    ]
    btns = [btn(n, x, y, 220, 110, t, tut, active=(i == 0), edge=e)
            for i, (n, x, y, t, e) in enumerate(steps)]
    hands = [ui(f"Hand{i + 1}", x + 120, y + 90, 80, 80, [image((1, 0.9, 0.7), "hand", False)],
                edge=e, active=(i == 0)) for i, (_, x, y, _, e) in enumerate(steps)]
    # Each step says what to do with the input in use; the first moves on once the cheetah runs.
    texts = [
        "Welcome, hunter. Drag the stick to run: the further you drag, the faster you go. "
        "Try it now.",
        "When something can be picked up, the Pick button appears: tap it to take the herb, "
        "plant or carcass in your jaws. Tap Next.",
        "Skills you own light up here: tap one to strike every animal close around you. Tap Next.",
        "Bite by running into an animal, then spring away before it bites back. The counter "
        "shows how many targets remain. Tap Next.",
        "Your health, stamina and experience sit top left. Tap Go! and hunt.",
    ]
    key_texts = [
        "Welcome, hunter. Hold the arrow keys or WASD to run. Try it now.",
        "When something can be picked up, the Pick button appears: press Space or E to take the "
        "herb, plant or carcass in your jaws. Press Enter for the next tip.",
        "Skills you own light up here: press 1 to 5 to strike every animal close around you. "
        "Press Enter.",
        "Bite by running into an animal, then spring away before it bites back. The counter "
        "shows how many targets remain. Press Enter.",
        "Your health, stamina and experience sit top left. Press Enter and hunt.",
    ]
    # The tutorial dims the game rather than hiding it, so each step points at the real control,
    # and the dimming lets presses through to the stick.
    return ui("TutorialUI", 0, 0, 1920, 1080, [
        image((0.05, 0.1, 0.05), "tutorial", False, alpha=0.45)], [obj("Script", [
        C("TutorialScript", Btns=[f"{T}/{s[0]}" for s in steps],
          Hands=[f"{T}/Hand{i + 1}" for i in range(5)], DisplayObjectives=texts,
          KeyObjectives=key_texts, Player=PH,
          Displaytext=f"{T}/Text", Loading="/Canvas/Loading")]),
        label("Text", 0, 40, 1300, 220, key_texts[0], 40)] + btns + hands + [
            btn("SkipBtn", 0, -450, 200, 80, "Skip", call(S, "TutorialScript", "skipbtnclicked"),
                edge="b")],
        active=False)


def loading():
    return ui("Loading", 0, 0, 1920, 1080, [
        image((0.02, 0.02, 0.02), "loading"), C("LoadingScript", LoadingText="/Canvas/Loading/Text")
    ], [
        ui("BarHolder", 0, -300, 1000, 40, [image((0.2, 0.2, 0.2), "bar_bg", False)], [
            ui("Bar", 0, 0, 1000, 40, [image((0.9, 0.7, 0.2), "bar", False, 0.0)])]),
        label("Text", 0, -220, 1000, 60, "Loading...", 36),
    ], active=False)


def env_theme(env):
    return sound("Theme", f"{env}_theme", 90, True, play_on_awake=True)


def build_gameplay():
    from menu import quest_days
    levels = aim_group_markers(build_levels())
    poses = [obj(f"Start{n + 1}", pos=p, rot=r) for n, (p, r) in enumerate(START_POSES)]
    sounds = obj("Sounds", children=[
        sound("Angry", "angry_growl", 2), sound("Complete", "complete_fanfare", 3),
        sound("Fail", "fail_sting", 2), sound("Coin", "coin", 0.5),
        # Each environment plays its own theme (under /Environments); this switch only says
        # whether the level's music is on.
        obj("Music", [C("AudioSource", clip="", length=120, loop=True, play_on_awake=True)],
            active=False),
        sound("BearAttack", "bear_attack"), sound("BearDie", "bear_die"),
        sound("DeerAttack", "deer_attack"), sound("DeerDie", "deer_die"),
        sound("PigAttack", "pig_attack"), sound("PigDie", "pig_die"),
        sound("FoxAttack", "fox_attack"), sound("FoxDie", "fox_die"),
        sound("Pick", "pick_chime", 0.5), sound("LevelUp", "level_up", 1.0),
    ])
    S = "/Sounds/"
    handler = C(GH,
                Testing=False, testLevel=1, testMode=1,
                Env=["/Environments/Snow", "/Environments/Desert", "/Environments/Forest"],
                PauseDialog=UI + "/PauseDialog", CompleteDialog=UI + "/CompleteDialog",
                FailDialog=UI + "/FailDialog", ObjectiveDialog=UI + "/ObjectiveDialog",
                GameplayButtons=BTNS,
                skillunlocked=[f"{BTNS}/Skill{n}/Locked" for n in range(1, SKILLS + 1)],
                Objectives=OBJECTIVES, cubobjectives=STORIES,
                TargetIcons=[target_icon(level) for level in levels],
                blackscreenText=UI + "/BlackScreen", screenText=UI + "/BlackScreen/StoryText",
                HealthText=UI + "/HUD/HealthText", StaminaText=UI + "/HUD/StaminaText",
                ExpereienceText=UI + "/HUD/ExperienceText", TargetCount=UI + "/HUD/TargetCount",
                HealthBar=UI + "/HUD/HealthBar", StaminaBar=UI + "/HUD/StaminaBar",
                ExpereinceBar=UI + "/HUD/ExperienceBar",
                CashText=UI + "/HUD/CashText", DiamondText=UI + "/HUD/DiamondText",
                ObjectiveText=UI + "/ObjectiveDialog/ObjectiveText",
                cam="/Cameras/cam", cam2="/Cameras/cam2", Player=PH, LevelsObject="/Levels",
                PlayerPos=[f"/PlayerPositions/Start{n}" for n in range(1, LEVELS + 1)],
                ManinCamera="/MainCamera",
                AngrySound=S + "Angry", LevelUpSound=S + "LevelUp", CompleteSound=S + "Complete", FailSound=S + "Fail",
                CoinSound=S + "Coin", GPSound=S + "Music",
                BearAttackSound=S + "BearAttack", BearDieSound=S + "BearDie",
                DeerAttackSound=S + "DeerAttack", DeerDieSound=S + "DeerDie",
                PigAttackSound=S + "PigAttack", PigDieSound=S + "PigDie",
                FoxAttackSound=S + "FoxAttack", FoxDieSound=S + "FoxDie",
                DamageEffect=UI + "/DamageEffect", Family="/Family", InsGhost="/InsGhost",
                family2="/family2", AttackingAnimal="", Mat=["SkySnow", "SkyDay"],
                GameplayUI=UI, TutorialUI="/Canvas/TutorialUI", SnowParticals="/SnowParticals",
                CoinsRewardText=UI + "/CompleteDialog/CoinsReward",
                StaminaRewardText=UI + "/CompleteDialog/StaminaReward",
                KilsRewardText=UI + "/CompleteDialog/KillsReward",
                TotalRewardText=UI + "/CompleteDialog/TotalReward",
                NextBtn=UI + "/CompleteDialog/NextBtn", VideoBtn=UI + "/CompleteDialog/VideoBtn",
                FailReasonText=UI + "/FailDialog/Reason", FailTipText=UI + "/FailDialog/Tip",
                CompleteStars=[f"{UI}/CompleteDialog/Stars/Star{k}" for k in (1, 2, 3)],
                ParTimes=[par["par_time_s"] for par in level_pars()],
                ParHealth=[par["par_health"] for par in level_pars()],
                LinkNote=UI + "/CompleteDialog/LinkNote", CompleteSplash=UI + "/CompleteSplash",
                FailSplash=UI + "/FailSplash", runByDefault="/RunEvent",
                Cheetahlevel2=["/family2/Cub1", "/family2/Cub2"], Cheetahlevel3="/Cheetahlevel3",
                Cheetahpsolevel2="/Cheetahpsolevel2")
    objects = [
        obj("GameManager", [handler, C("BalanceLabels", Cash=[UI + "/HUD/CashText"],
                                       Diamonds=[UI + "/HUD/DiamondText"],
                                       CashGain=[UI + "/HUD/CashGain"],
                                       DiamondGain=[UI + "/HUD/DiamondGain"])]),
        obj("RunEvent", [C("AnimalStartEvent")]),
        obj("WaterEvents", [C("WaterHandlerScript")]),
        obj("QuestTracker", [C("DailyQuestScript", chestTimer="/Canvas/QuestPanel/Timer",
                               TimeInMintues=1440,
                               TotalDays=[f"/Canvas/QuestPanel/Day{d}"
                                          for d in range(1, len(QUEST_DAYS) + 1)])]),
        obj("MainCamera", [C("Camera", far_clip=600),
                           C("OrbitCamera", target=PH, distance=9, height=6,
                             follow_heading=True)]),
        obj("Cameras", children=[obj("cam", active=False), obj("cam2", active=False)]),
        obj("Environments", children=[
            obj("Snow", [visual("terrain", (0.92, 0.94, 0.98), material="Snow")],
                [env_theme("snow")], active=False),
            obj("Desert", [visual("terrain", (0.85, 0.72, 0.45), material="Desert")],
                [env_theme("desert")], active=False),
            obj("Forest", [visual("terrain", (0.3, 0.5, 0.25), material="Forest")],
                [env_theme("forest")], active=False)]),
        obj("SnowParticals", [visual("box", (1, 1, 1), (60, 0.05, 60))], pos=(0, 12, 20),
            active=False),
        player(),
        obj("PlayerPositions", children=poses),
    ] + family_objects() + [
        obj("InsGhost", [visual("prop_carcass", (0.7, 0.3, 0.3), (1.4, 1.4, 1.4)),
                         C("Collider", size=[1.6, 1.6, 1.6])], tag="Ghost", active=False),
        obj("FinalPos", [visual("cone", (0.2, 0.6, 1), (0.6, 3, 0.6))], pos=(0, 0, 50),
            active=False),
        obj("Cutscenes", children=[
            obj("DrinkScene", [model("cheetah", PLAYER_SCALE)], pos=(0, 0, 37),
                active=False)]),
        obj("Levels", children=levels),
        sounds,
        ui("Canvas", 0, 0, 1920, 1080, [], [
            ui("GameplayUI", 0, 0, 1920, 1080, [], [hud(), gameplay_buttons()] + dialogs()),
            quest_days("/Canvas/QuestPanel", "/QuestTracker", closable=True),
            tutorial_ui(),
            loading(),
        ]),
    ]
    return {"name": "Gameplay", "objects": objects}
