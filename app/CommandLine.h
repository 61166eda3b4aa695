// The account name and password the front end may take for the login. Nothing fills them on
// this system, so both stay empty; the login dialog takes them only when they are not. One
// object lives for the whole process.
#pragma once

#include <cstddef>

#include "app/LObject.h"
#include "app/Singleton.h"

class CommandLine : public Singleton<CommandLine>, public LObject {
public:
    static constexpr size_t kTextCapacity = 256;

    CommandLine() = default;
    ~CommandLine() override = default;

    // Never null: the process's one object answers even before anything else is made.
    static const CommandLine& Get();

    const char16_t* GetAccountName() const { return accountName_; }
    const char16_t* GetPassword() const { return password_; }

private:
    char16_t accountName_[kTextCapacity] = {};
    char16_t password_[kTextCapacity] = {};
};
