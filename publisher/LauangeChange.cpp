/*
 * Writes panel labels from one fixed table of English and Chinese texts. Start, english and
 * chinese all end in Fill, which records the language in the shared static and then sets the label
 * at each path of each group. The static therefore holds the language filled last by any of these
 * components, but changing it does not refill labels already written.
 */
#include "publisher/LauangeChange.h"

#include "engine/core/ProcessState.h"
#include "publisher/PanelParts.h"

namespace Orrivane {

Lauange LauangeChange::lauange = Lauange::English;

namespace {

[[maybe_unused]] const bool kProcessStateReset =
    engine::ProcessState::OnReset([] { LauangeChange::lauange = Lauange::English; });

struct Texts {
  const char* group;
  const char* english;
  const char* chinese;
};

// The first column is matched against the keys of `labels`, so renaming a group here means
// renaming it there too; otherwise its labels are filled with empty text.
constexpr Texts kTexts[] = {
    {"guide1", "<color=black>Click Register and agree </color><color=blue>Terms of User</color>",
     "<color=black>通过点击\"注册\"按钮，同意 </color><color=blue>我们的条款</color>"},
    {"hint", "Login Success!", "登录成功！"},
    {"enter", "Continue", "进入游戏"},
    {"pay", "Pay", "支   付"},
    {"signIn", "Sign In", "登   录"},
    {"signOut", "Switch", "切换账号"},
    {"signUp", "Sign Up", "注 册"},
    {"userName", "USERNAME", "用户名/手机号/邮箱"},
    {"password", "PASSWORD", "密 码"},
    {"guest", "Visitor", "游 客"},
    {"backSign", "Return", "返 回 登 录"},
    {"guestSign", "Visitor Login", "继续游客登录"},
    {"guestName", "VISITOR USERNAME", "游客账号"},
    {"guestPassword", "VISITOR PASSWORD", "游客密码"},
    {"guestGuide", "Notice: Your account haven't bound with email. ",
     "游客账号不易保管，建议您注册正式账号或及时绑定账号"},
    {"microsoft", "Microsoft", "微软支付"},
    {"other", "Other", "OV支付"},
    {"payGuidePrice", "Need to Pay:", "需要支付："},
    {"payGuide", "Choose a payment method", "请选择一种支付方式"},
    {"forgetPassword", "Forget password ?", "忘记密码"},
    {"enterYourEmail", "Enter Your Email", "输入您的邮箱"},
    {"identifyingCode", "Identifying Code", "识别码"},
    {"getCode", "Get Code", "获取识别码"},
    {"bindAndSignIn", "Bind&SignIn", "绑定&登陆"},
    {"enterText", "Clicking Login means your approval of", "点击登陆意味着您认可"},
    {"teamOfService", "Terms of Service", "服务条款"},
};

}  // namespace

void LauangeChange::Start() {
  lauange = _lauange;
  // Any value other than English selects Chinese, and TextOf splits the same way.
  if (_lauange == Lauange::English) english();
  else chinese();
}

void LauangeChange::english() { Fill(Lauange::English); }

void LauangeChange::chinese() { Fill(Lauange::Chinese); }

std::string LauangeChange::TextOf(const std::string& group, Lauange language) {
  // The first matching row wins, so a second row with the same group name would have no effect.
  for (const Texts& t : kTexts)
    if (group == t.group) return language == Lauange::English ? t.english : t.chinese;
  return {};
}

void LauangeChange::Fill(Lauange language) {
  lauange = language;
  for (const auto& [group, paths] : labels)
    for (const std::string& path : paths) PanelParts::SetLabel(*this, path, TextOf(group, language));
}

}  // namespace Orrivane
