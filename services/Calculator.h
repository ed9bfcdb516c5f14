#pragma once

#include <deque>
#include <string>
#include <string_view>

// Arithmetic formulas in infix notation: character checks, infix to postfix by precedence, one operator.
class Calculator {
 public:
  // "+" "-" "*" "/" (IEEE), "%" (fmod), "^" (pow); 0 for any other operator.
  static double Compute(double left, double right, char op);
  static bool IsOperator(char c);
  // True for "%*+-/"; "^" is right-associative.
  static bool IsLeftAssoc(char c);
  // ".", digits and lower-case letters.
  static bool IsValue(char c);
  // True when every character is an operator or value character (the empty text too).
  static bool IsExpression(std::string_view text);
  // The tokens in postfix order: value runs and single-character operators. Never fails; an unmatched ")"
  // or two operators in a row give some sequence.
  static std::deque<std::string> PreOrderToPostOrder(std::string_view expression);

 private:
  static int Priority(char c);
};
