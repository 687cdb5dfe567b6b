/*
 * Runs Check on a one-second timer, which has the store retry its unsaved changes and turns the
 * outcome into notices; failing_ carries the previous outcome from one check to the next.
 */
#include "ui/save_guard.h"

#include "core/data_tables.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/timers.h"
#include "presentation/language_manager.h"
#include "ui/noti_manager.h"

namespace kestra {

namespace {

void Notice(int textId) {
    if (NotiManager::instance == nullptr || LanguageManager::instance == nullptr) return;
    NotiManager::instance->ShowNoti(LanguageManager::instance->GetValueLanguage(textId));
}

}  // namespace

void SaveGuard::Start() {
    timer_ = engine::Timers::Every(gameObject(), kCheckSeconds, [this] { Check(); });
}

void SaveGuard::Check() {
    engine::KeyValueStore& store = engine::Services::Store();
    sinceNotice_ += kCheckSeconds;
    sinceRetry_ += kCheckSeconds;
    if (store.UnsavedCount() > 0 && sinceRetry_ >= kRetrySeconds) {
        sinceRetry_ = 0;
        store.RetryUnsaved();
    }
    // Counted again after the retry, so a retry that succeeds is announced in the same check.
    if (store.UnsavedCount() == 0) {
        if (failing_) Notice(kTextProgressSavedAgain);
        failing_ = false;
        return;
    }
    // The first failing check gives notice at once, whatever sinceNotice_ holds; the next notice
    // comes 30 checks of 1 s later.
    if (!failing_ || sinceNotice_ >= kRepeatNoticeSeconds) {
        Notice(kTextProgressNotSaved);
        sinceNotice_ = 0;
    }
    failing_ = true;
}

}  // namespace kestra
