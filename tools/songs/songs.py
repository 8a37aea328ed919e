"""The demo songs' plans: key, tempo, form, instruments and chart level. Each plan has a
fixed seed, so composing it again gives the same notes."""


def sec(kind, bars, energy, **extra):
    return dict(kind=kind, bars=bars, energy=energy, **extra)


EMBER = dict(
    id=1, name="Ember", file="ember", seed=1101, bpm=96, root=7, scale="major",
    mood="warm, hopeful; the tutorial song",
    level=0,
    lead_base=55, lead_range=(5, 13), pad_low=52, bass_low=36, arp_low=59,
    instruments=dict(lead=4, pad=89, bass=33, arp=24, kit=0),
    drum_style="soft", bass_style="soft", arp_style="updown",
    progressions=dict(intro=[0, 4], verse=[0, 4, 5, 3], pre=[3, 4], chorus=[3, 0, 4, 5],
                      bridge=[5, 3, 0, 4], outro=[3, 0]),
    sections=[
        sec("intro", 2, 0, lead=False, tutorial="left"),
        sec("verse", 8, 1, tutorial=["left", "left", "pairs", "pairs", "right", "right", None, None]),
        sec("pre", 2, 1),
        sec("chorus", 8, 2, lead_rhythm=[(0, 4), (4, 2), (6, 2)],
            tutorial=["holds"] * 4 + [None] * 4),
        sec("verse", 4, 1),
        sec("chorus", 8, 2),
        sec("bridge", 4, 1),
        sec("chorus", 8, 2),
        sec("outro", 2, 1, lead=False, fill=False),
    ],
    unlock=("Free", 0), default=True, description="",
    rewards=[(0, 5), (5, 10), (10, 20), (20, 30)],
)

GLASS_HARBOR = dict(
    id=2, name="Glass Harbor", file="glass_harbor", seed=2207, bpm=118, root=5, scale="major",
    mood="calm, dreamy, flowing",
    level=1,
    lead_base=53, lead_range=(8, 16), pad_low=53, bass_low=33, arp_low=55,
    instruments=dict(lead=11, pad=49, bass=32, arp=46, kit=0),
    drum_style="pop", bass_style="walk", arp_style="updown", sevenths=True,
    progressions=dict(intro=[0, 5], verse=[0, 5, 3, 4], pre=[1, 4], chorus=[3, 4, 2, 5],
                      bridge=[1, 4, 0, 5], outro=[3, 0]),
    sections=[
        sec("intro", 4, 0, lead=False),
        sec("verse", 8, 1),
        sec("pre", 4, 1),
        sec("chorus", 8, 2),
        sec("verse", 8, 1),
        sec("chorus", 8, 2),
        sec("bridge", 8, 1),
        sec("chorus", 8, 3),
        sec("outro", 4, 1, lead=False, fill=False),
    ],
    unlock=("WatchVideo", 0), default=False, description="Watch a video to unlock",
    rewards=[(0, 5), (10, 15), (15, 25), (25, 40)],
)

NEON_TIDE = dict(
    id=3, name="Neon Tide", file="neon_tide", seed=3313, bpm=132, root=4, scale="minor",
    mood="bright, pulsing synth-pop at night",
    level=2,
    lead_base=52, lead_range=(7, 15), pad_low=52, bass_low=28, arp_low=64,
    instruments=dict(lead=81, pad=90, bass=38, arp=80, kit=24),
    drum_style="four", bass_style="octave", arp_style="fast", arp_right=True,
    progressions=dict(intro=[0, 5], verse=[0, 5, 2, 6], pre=[3, 4], chorus=[5, 6, 0, 0],
                      brk=[5, 6], bridge=[3, 5, 4, 4], outro=[0, 5]),
    sections=[
        sec("intro", 4, 1, lead=False),
        sec("verse", 8, 2),
        sec("pre", 4, 2),
        sec("chorus", 8, 3),
        sec("brk", 4, 1, drums=0),
        sec("verse", 8, 2),
        sec("chorus", 8, 3),
        sec("bridge", 8, 2),
        sec("chorus", 8, 3),
        sec("outro", 4, 1, lead=False, fill=False),
    ],
    unlock=("Gem", 120), default=False, description="Unlock for 120 gems",
    rewards=[(0, 10), (15, 20), (25, 35), (40, 50)],
)

IRON_COMET = dict(
    id=4, name="Iron Comet", file="iron_comet", seed=4421, bpm=164, root=2, scale="minor",
    mood="fierce, driving rock",
    level=3,
    lead_base=50, lead_range=(7, 16), pad_low=50, bass_low=26, arp_low=38,
    instruments=dict(lead=30, pad=48, bass=34, arp=29, kit=16),
    drum_style="rock", bass_style="rock", arp_style="power",
    progressions=dict(intro=[0, 6], verse=[0, 0, 5, 6], pre=[3, 4], chorus=[0, 5, 2, 6],
                      bridge=[3, 3, 5, 4], brk=[0, 6], outro=[0, 6]),
    sections=[
        sec("intro", 4, 2, lead=False),
        sec("verse", 8, 2),
        sec("verse", 8, 2),
        sec("pre", 4, 2),
        sec("chorus", 8, 3),
        sec("verse", 8, 2),
        sec("chorus", 8, 3),
        sec("bridge", 8, 1),
        sec("brk", 4, 2, lead=False),
        sec("chorus", 8, 3),
        sec("chorus", 8, 3),
        sec("outro", 4, 2, lead=False, fill=False),
    ],
    unlock=("Level", 3), default=False, description="Unlocks at level 3",
    rewards=[(0, 15), (20, 25), (35, 45), (50, 60)],
)

PAPER_LANTERNS = dict(
    id=5, name="Paper Lanterns", file="paper_lanterns", seed=5501, bpm=84, root=2, scale="major",
    mood="gentle, warm folk lullaby",
    level=0,
    lead_base=60, lead_range=(4, 12), pad_low=53, bass_low=38, arp_low=62,
    instruments=dict(lead=73, pad=88, bass=32, arp=46, kit=0),
    drum_style="soft", bass_style="walk", arp_style="updown",
    progressions=dict(intro=[0, 3], verse=[0, 3, 4, 0], pre=[5, 4], chorus=[3, 4, 0, 5],
                      bridge=[5, 3, 1, 4], outro=[3, 0]),
    sections=[
        sec("intro", 2, 0, lead=False),
        sec("verse", 8, 1),
        sec("pre", 2, 1),
        sec("chorus", 8, 2),
        sec("verse", 8, 1),
        sec("chorus", 8, 2),
        sec("outro", 2, 1, lead=False, fill=False),
    ],
    unlock=("Free", 0), default=False, description="",
    rewards=[(0, 5), (5, 10), (10, 15), (15, 25)],
)

MIDNIGHT_ARCADE = dict(
    id=6, name="Midnight Arcade", file="midnight_arcade", seed=6607, bpm=140, root=9, scale="minor",
    mood="bleepy chiptune chase",
    level=2,
    lead_base=57, lead_range=(7, 15), pad_low=52, bass_low=33, arp_low=64,
    instruments=dict(lead=80, pad=90, bass=38, arp=81, kit=25),
    drum_style="four", bass_style="pulse", arp_style="fast", arp_right=True,
    progressions=dict(intro=[0, 6], verse=[0, 6, 5, 4], pre=[3, 4], chorus=[5, 6, 0, 4],
                      brk=[5, 6], bridge=[3, 4, 5, 4], outro=[0, 6]),
    sections=[
        sec("intro", 4, 1, lead=False),
        sec("verse", 8, 2),
        sec("pre", 4, 2),
        sec("chorus", 8, 3),
        sec("verse", 8, 2),
        sec("chorus", 8, 3),
        sec("brk", 4, 1, drums=0),
        sec("chorus", 8, 3),
        sec("outro", 4, 1, lead=False, fill=False),
    ],
    unlock=("WatchVideo", 0), default=False, description="Watch a video to unlock",
    rewards=[(0, 8), (10, 15), (20, 25), (30, 40)],
)

COPPER_CANYON = dict(
    id=7, name="Copper Canyon", file="copper_canyon", seed=7703, bpm=104, root=7, scale="minor",
    mood="dusty desert twang",
    level=1,
    lead_base=55, lead_range=(5, 14), pad_low=50, bass_low=31, arp_low=55,
    instruments=dict(lead=25, pad=48, bass=33, arp=24, kit=0),
    drum_style="pop", bass_style="walk", arp_style="strum",
    progressions=dict(intro=[0, 4], verse=[0, 5, 6, 4], pre=[3, 4], chorus=[0, 6, 5, 4],
                      bridge=[3, 6, 2, 4], outro=[5, 0]),
    sections=[
        sec("intro", 4, 0, lead=False),
        sec("verse", 8, 1),
        sec("pre", 4, 1),
        sec("chorus", 8, 2),
        sec("bridge", 4, 1),
        sec("chorus", 8, 3),
        sec("outro", 4, 1, lead=False, fill=False),
    ],
    unlock=("Gem", 60), default=False, description="Unlock for 60 gems",
    rewards=[(0, 8), (10, 15), (15, 25), (25, 35)],
)

STARLIGHT_DRIVE = dict(
    id=8, name="Starlight Drive", file="starlight_drive", seed=8819, bpm=124, root=0, scale="major",
    mood="open-road synthwave",
    level=2,
    lead_base=60, lead_range=(7, 15), pad_low=52, bass_low=29, arp_low=64,
    instruments=dict(lead=82, pad=89, bass=39, arp=80, kit=24),
    drum_style="four", bass_style="octave", arp_style="fast",
    progressions=dict(intro=[0, 4], verse=[0, 4, 5, 3], pre=[1, 4], chorus=[3, 4, 5, 0],
                      bridge=[5, 3, 1, 4], outro=[3, 0]),
    sections=[
        sec("intro", 4, 1, lead=False),
        sec("verse", 8, 2),
        sec("pre", 4, 2),
        sec("chorus", 8, 3),
        sec("verse", 8, 2),
        sec("chorus", 8, 3),
        sec("bridge", 8, 2),
        sec("outro", 4, 1, lead=False, fill=False),
    ],
    unlock=("Level", 2), default=False, description="Unlocks at level 2",
    rewards=[(0, 10), (15, 20), (25, 30), (35, 45)],
)

THUNDER_ROAD = dict(
    id=9, name="Thunder Road", file="thunder_road", seed=9923, bpm=152, root=4, scale="minor",
    mood="heavy, galloping metal",
    level=3,
    lead_base=52, lead_range=(7, 16), pad_low=50, bass_low=28, arp_low=40,
    instruments=dict(lead=30, pad=48, bass=34, arp=29, kit=16),
    drum_style="rock", bass_style="rock", arp_style="power",
    progressions=dict(intro=[0, 6], verse=[0, 0, 5, 6], pre=[3, 4], chorus=[0, 5, 3, 6],
                      bridge=[3, 3, 5, 4], brk=[0, 6], outro=[0, 6]),
    sections=[
        sec("intro", 4, 2, lead=False),
        sec("verse", 8, 2),
        sec("pre", 4, 2),
        sec("chorus", 8, 3),
        sec("verse", 8, 2),
        sec("chorus", 8, 3),
        sec("bridge", 8, 1),
        sec("brk", 4, 2, lead=False),
        sec("chorus", 8, 3),
        sec("outro", 4, 2, lead=False, fill=False),
    ],
    unlock=("Gem", 200), default=False, description="Unlock for 200 gems",
    rewards=[(0, 15), (25, 30), (40, 45), (60, 60)],
)

VELVET_RAIN = dict(
    id=10, name="Velvet Rain", file="velvet_rain", seed=10037, bpm=92, root=3, scale="minor",
    mood="late-night smoky jazz",
    level=1,
    lead_base=58, lead_range=(5, 13), pad_low=51, bass_low=34, arp_low=58,
    instruments=dict(lead=66, pad=89, bass=32, arp=4, kit=0),
    drum_style="soft", bass_style="walk", arp_style="updown", sevenths=True,
    progressions=dict(intro=[0, 3], verse=[0, 3, 6, 2], pre=[5, 4], chorus=[3, 6, 2, 5],
                      bridge=[1, 4, 0, 5], outro=[3, 0]),
    sections=[
        sec("intro", 4, 0, lead=False),
        sec("verse", 8, 1),
        sec("pre", 2, 1),
        sec("chorus", 8, 2),
        sec("bridge", 4, 1),
        sec("chorus", 8, 2),
        sec("outro", 4, 1, lead=False, fill=False),
    ],
    unlock=("Level", 4), default=False, description="Unlocks at level 4",
    rewards=[(0, 10), (10, 20), (20, 30), (30, 40)],
)

SONGS = [EMBER, GLASS_HARBOR, NEON_TIDE, IRON_COMET, PAPER_LANTERNS, MIDNIGHT_ARCADE, COPPER_CANYON,
         STARLIGHT_DRIVE, THUNDER_ROAD, VELVET_RAIN]
