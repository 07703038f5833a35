#pragma once

#include "account/account_context.hpp"

namespace quorvine::account {

using OpenUrl = std::function<Result<void>(const std::string& url)>;

/// Signs in through the browser, and blocks for as long as the user takes. A cancelled sign-in is success.
/// The error is a sentence for the user.
Result<void> login(AccountContext& context, const OpenUrl& open_url);

void request_login_cancel(AccountContext& context);

} // namespace quorvine::account
