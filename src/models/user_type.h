#pragma once

// The kind of account; owner exactly when the profile's `userType` is "owner".
enum class UserType { client, owner };
