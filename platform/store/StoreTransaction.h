#pragma once
// A group of store writes kept whole or not at all, for the length of a scope:
//
//     {
//         engine::StoreTransaction group(store);
//         store.setInt("Gem", gems - price);
//         store.setInt("ball 3", 1);
//     }   // both are committed here, or neither
//
// The group commits when the scope ends, and rolls back instead when the scope is left by
// an exception or after rollback(). commit() ends it early and says whether it was kept.
#include <exception>

#include "platform/store/KeyValueStore.h"

namespace engine {

class StoreTransaction {
public:
    explicit StoreTransaction(KeyValueStore& store) : store_(&store), exceptions_(std::uncaught_exceptions()) {
        store_->beginGroup();
    }
    ~StoreTransaction() {
        if (!store_) return;
        if (std::uncaught_exceptions() > exceptions_) store_->rollbackGroup();
        else store_->commitGroup();
    }
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    bool commit() {
        if (!store_) return false;
        KeyValueStore* s = store_;
        store_ = nullptr;
        return s->commitGroup();
    }
    void rollback() {
        if (!store_) return;
        store_->rollbackGroup();
        store_ = nullptr;
    }

private:
    KeyValueStore* store_;
    int exceptions_;
};

}  // namespace engine
