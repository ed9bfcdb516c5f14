/*
 * Checks Calculator through its static calls, in two halves. The first turns infix text into a
 * postfix token list and compares it as one string; the second calls the arithmetic and the two
 * classifiers directly, so a failure shows which half broke.
 */
#include "services/Calculator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string Postfix(std::string_view formula) {
  std::string out;
  // The blank goes before a token only once out holds text, so "1+6/3" reads "1 6 3 / +" with no
  // blank at either end.
  for (const std::string& token : Calculator::PreOrderToPostOrder(formula)) out += (out.empty() ? "" : " ") + token;
  return out;
}

// Precedence, associativity, the leading minus, names and skipped characters.
TEST(CalculatorTest, ConvertsInfixToPostfix) {
  const std::pair<const char*, const char*> cases[] = {
      {"1+6/3", "1 6 3 / +"}, {"(1+2)/3", "1 2 + 3 /"}, {"2^3^2", "2 3 2 ^ ^"},
      {"8-3-2", "8 3 - 2 -"}, {"-5+2", "0 5 - 2 +"},    {"10%4", "10 4 %"},
      {"ab+1.5", "ab 1.5 +"}, {"1 + 2", "1 2 +"},       {"2*(-3)", "2 3 - *"},
      {"(^2)", "2 ^"},        {"2^(3*4)", "2 3 4 * ^"}, {"1)+2", "1 2 +"},
      {"1++2", "1 + 2 +"},    {"((1", "1 ( ("},         {"", ""},
  };
  for (auto [formula, expected] : cases) EXPECT_EQ(Postfix(formula), expected) << formula;
}

TEST(CalculatorTest, ComputesAndClassifies) {
  EXPECT_EQ(Calculator::Compute(7, 2, '%'), 1);
  // The remainder takes the sign of the left operand: -7 % 2 is -1, not 1.
  EXPECT_EQ(Calculator::Compute(-7, 2, '%'), -1);
  EXPECT_EQ(Calculator::Compute(2, 10, '^'), 1024);
  EXPECT_EQ(Calculator::Compute(1, 2, '?'), 0);
  EXPECT_TRUE(std::isinf(Calculator::Compute(1, 0, '/')));
  EXPECT_EQ(Calculator::Compute(8, 3, '-'), 5);
  EXPECT_TRUE(Calculator::IsExpression("3+4/x"));
  EXPECT_TRUE(Calculator::IsExpression(""));
  EXPECT_FALSE(Calculator::IsExpression("3 + 4/x"));
  EXPECT_FALSE(Calculator::IsExpression("3+X"));
  EXPECT_FALSE(Calculator::IsLeftAssoc('^'));
  EXPECT_TRUE(Calculator::IsLeftAssoc('%'));
}

}  // namespace
