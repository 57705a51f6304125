#pragma once
// The framework logger's channel list, and the field marker attribute.

class SharedSystems {
public:
    enum class Systems : int {
        GENERAL = 0,
        BOOT = 1,
        SCENE = 2,
        INPUT = 3,
        TIME = 4,
        NETWORK = 5,
        DEVICE_SETTINGS = 6,
        PUSH_NOTIFICATIONS = 7,
        USE_STATS = 8,
        AUDIO = 9,
        SCREEN_MANAGER = 10,
        POPUP_MANAGER = 11,
        UI = 12,
        UI_ANIMATION = 13,
        LOCALISATION = 14,
        ASSETS = 15,
        CORE = 16,
        APP_EVENTS = 17,
        IMAGE_CACHE = 18,
        REVIEW = 19,
        LOADING = 20,
        CRYPTO = 21,
        ASSERTS = 22,
        ANALYTICS = 23,
        SOCIAL = 24,
        ADS = 25,
        PURCHASES = 26,
        CONSENT = 27,
        SAVE_DATA = 28,
        CLOUD_SAVE = 29,
        GAMEPLAY = 30,
        LEVELS = 31,
        PROGRESSION = 32,
        ECONOMY = 33,
        UPGRADES = 34,
        COSMETICS = 35,
        REWARDS = 36,
        RANKINGS = 37,
        TIMERS = 38,
        PALETTES = 39,
        HAPTICS = 40,
        PHYSICS = 41,
        DEBUG = 42,
        MAX_SYSTEMS = 43,
    };
};

// Marks a field for the editor's automatic hook-up; no behaviour at run time.
struct AutohookAttribute {};
