// The expressions a limits row stands for: its Y expression with every '[...]' group of an
// expansion list expanded ('V([1:3])', 'I([R@])', 'V([OUT@@])', name patterns from the run's
// element and node names), or the expression alone when it holds none.
#pragma once
#include <string>
#include <vector>

class CThread;

// Fills expressions and, when given, fromList (the expressions came from an expansion). A bad list
// shows its expansion message with the expression and returns kStatusAlreadyReported; 0 otherwise.
int ExpandRowExpression(CThread* run, const std::string& expression,
                        std::vector<std::string>& expressions, bool* fromList = nullptr);
