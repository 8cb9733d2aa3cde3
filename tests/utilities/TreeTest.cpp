// The generic n-ary tree: insertion at the top level, children, the
// pre-order walk, depth, sibling positions and validity.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "utilities/tree.h"

namespace {

TEST(TreeTest, PreOrderWalkDepthAndSiblings) {
    tree<std::string> t;
    EXPECT_TRUE(t.empty());
    EXPECT_TRUE(t.begin() == t.end());
    EXPECT_FALSE(t.is_valid(t.end()));
    auto a = t.insert(t.end(), "a");
    auto b = t.insert(t.end(), "b");
    auto a1 = t.append_child(a, "a1");
    t.append_child(a1, "a1x");
    auto a2 = t.append_child(a, "a2");
    t.append_child(b, "b1");
    auto first = t.insert(a, "first");  // before a at the top level

    std::vector<std::string> walk;
    std::vector<int> depths;
    for (auto it = t.begin(); it != t.end(); ++it) {
        walk.push_back(*it);
        depths.push_back(tree<std::string>::depth(it));
    }
    EXPECT_EQ(walk, (std::vector<std::string>{"first", "a", "a1", "a1x", "a2", "b", "b1"}));
    EXPECT_EQ(depths, (std::vector<int>{0, 0, 1, 2, 1, 0, 1}));
    EXPECT_EQ(t.index(first), 0);
    EXPECT_EQ(t.index(b), 2);
    EXPECT_EQ(t.index(a2), 1);
    EXPECT_EQ(tree<std::string>::number_of_children(a), 2);
    EXPECT_EQ(tree<std::string>::number_of_children(a2), 0);
    std::vector<std::string> children(t.begin(a), t.end(a));
    EXPECT_EQ(children, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_TRUE(std::find(t.begin(), t.end(), "b1") != t.end());
    EXPECT_TRUE(std::find(t.begin(), t.end(), "zz") == t.end());
    // A sibling range converts to a pre-order position.
    tree<std::string>::pre_order_iterator p = t.begin(b);
    EXPECT_EQ(*p, "b1");
    t.clear();
    EXPECT_TRUE(t.empty());
}

}  // namespace
