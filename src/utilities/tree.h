// A generic n-ary tree of values. Every node knows its parent, its first and
// last child and its previous and next sibling; two sentinel nodes, `head`
// before and `feet` after the top-level nodes, frame the top level, so an
// empty tree is `head` followed by `feet`. Positions are pre-order iterators
// (walking the whole tree) and sibling iterators (walking the children of one
// node). The tree owns its nodes; positions only refer to them and stay valid
// until the tree is cleared or destroyed.
#pragma once
#include <cassert>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

template <typename T>
struct tree_node_ {
    tree_node_* parent = nullptr;
    tree_node_* first_child = nullptr;
    tree_node_* last_child = nullptr;
    tree_node_* prev_sibling = nullptr;
    tree_node_* next_sibling = nullptr;
    T data{};
};

template <typename T>
class tree {
public:
    using node = tree_node_<T>;

    class iterator_base {
    public:
        iterator_base() = default;
        explicit iterator_base(node* n) : node_(n) {}
        T& operator*() const { return node_->data; }
        T* operator->() const { return &node_->data; }
        node* get_node() const { return node_; }
        bool operator==(const iterator_base& other) const { return node_ == other.node_; }
        bool operator!=(const iterator_base& other) const { return node_ != other.node_; }

    protected:
        node* node_ = nullptr;
    };

    class sibling_iterator;

    // Walks the whole tree: first child, else next sibling, else the next
    // sibling of the nearest ancestor that has one.
    class pre_order_iterator : public iterator_base {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        pre_order_iterator() = default;
        explicit pre_order_iterator(node* n) : iterator_base(n) {}
        pre_order_iterator(const sibling_iterator& s) : iterator_base(s.get_node()) {}  // NOLINT: conversion

        pre_order_iterator& operator++() {
            node* n = this->node_;
            assert(n != nullptr);
            if (n->first_child != nullptr) {
                this->node_ = n->first_child;
                return *this;
            }
            while (n->next_sibling == nullptr) {
                n = n->parent;
                if (n == nullptr) {
                    this->node_ = nullptr;
                    return *this;
                }
            }
            this->node_ = n->next_sibling;
            return *this;
        }
        pre_order_iterator operator++(int) {
            pre_order_iterator copy = *this;
            ++*this;
            return copy;
        }
    };

    // Walks the children of one node; the end of a range is the position
    // after the last child (no node).
    class sibling_iterator : public iterator_base {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        sibling_iterator() = default;
        explicit sibling_iterator(node* n) : iterator_base(n) {}
        sibling_iterator& operator++() {
            this->node_ = this->node_->next_sibling;
            return *this;
        }
        sibling_iterator operator++(int) {
            sibling_iterator copy = *this;
            ++*this;
            return copy;
        }
    };

    tree() { init(); }
    tree(const tree&) = delete;
    tree& operator=(const tree&) = delete;
    ~tree() = default;

    // Releases every node; the tree is empty again.
    void clear() {
        pool.clear();
        init();
    }

    bool empty() const { return head->next_sibling == feet; }

    pre_order_iterator begin() const { return pre_order_iterator(head->next_sibling); }
    pre_order_iterator end() const { return pre_order_iterator(feet); }

    // The children of a node.
    sibling_iterator begin(const iterator_base& position) const {
        assert(position.get_node() != nullptr);
        return sibling_iterator(position.get_node()->first_child);
    }
    sibling_iterator end(const iterator_base& /*position*/) const { return sibling_iterator(nullptr); }

    // Inserts a value as previous sibling of the position (at `feet`: the
    // value joins the top level as its last node).
    pre_order_iterator insert(const iterator_base& position, const T& value) {
        node* at = position.get_node();
        assert(at != nullptr && at != head);
        node* n = newNode(value);
        n->parent = at->parent;
        n->next_sibling = at;
        n->prev_sibling = at->prev_sibling;
        at->prev_sibling = n;
        if (n->prev_sibling != nullptr) n->prev_sibling->next_sibling = n;
        if (n->parent != nullptr && n->parent->first_child == at) n->parent->first_child = n;
        return pre_order_iterator(n);
    }

    // New last child of a node other than `head` and `feet`.
    pre_order_iterator append_child(const iterator_base& position, const T& value) {
        node* p = position.get_node();
        assert(is_valid(position));
        node* n = newNode(value);
        n->parent = p;
        n->prev_sibling = p->last_child;
        if (p->last_child != nullptr)
            p->last_child->next_sibling = n;
        else
            p->first_child = n;
        p->last_child = n;
        return pre_order_iterator(n);
    }

    // Number of ancestors (0 for a top-level node).
    static int depth(const iterator_base& position) {
        int d = 0;
        for (node* n = position.get_node()->parent; n != nullptr; n = n->parent) ++d;
        return d;
    }

    // Number of previous siblings of a node.
    int index(const iterator_base& position) const {
        int i = 0;
        for (node* n = position.get_node()->prev_sibling; n != nullptr && n != head; n = n->prev_sibling) ++i;
        return i;
    }

    static int number_of_children(const iterator_base& position) {
        int count = 0;
        for (node* n = position.get_node()->first_child; n != nullptr; n = n->next_sibling) ++count;
        return count;
    }

    // A node that is neither `head` nor `feet`.
    bool is_valid(const iterator_base& position) const {
        const node* n = position.get_node();
        return n != nullptr && n != head && n != feet;
    }

private:
    void init() {
        pool.push_back(std::make_unique<node>());
        head = pool.back().get();
        pool.push_back(std::make_unique<node>());
        feet = pool.back().get();
        head->next_sibling = feet;
        feet->prev_sibling = head;
    }
    node* newNode(const T& value) {
        pool.push_back(std::make_unique<node>());
        pool.back()->data = value;
        return pool.back().get();
    }

    std::vector<std::unique_ptr<node>> pool;  // owns every node
    node* head = nullptr;
    node* feet = nullptr;
};
