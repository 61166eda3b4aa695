// An ordered tree in one growable array of nodes addressed by index. Node 0 is the root. New
// nodes are appended; removal marks a subtree free and unlinks it, and compaction renumbers the
// live nodes, so indices are stable between compactions but the array may move on insertion:
// hold indices, never references, across calls that can insert.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class Tree {
public:
    struct Node {
        uint32_t free = 0;
        int32_t parent = -1;
        int32_t firstChild = -1;
        int32_t lastChild = -1;
        int32_t previous = -1;
        int32_t next = -1;
        T value{};
    };

    explicit Tree(const T& rootValue) { nodes_.push_back(Node{0, -1, -1, -1, -1, -1, rootValue}); }

    Node& operator[](int32_t index) { return nodes_[static_cast<size_t>(index)]; }
    const Node& operator[](int32_t index) const { return nodes_[static_cast<size_t>(index)]; }
    int32_t Size() const { return static_cast<int32_t>(nodes_.size()); }

    // The first live node whose value matches; -1 when none.
    template <typename Match>
    int32_t Find(Match match) const {
        for (size_t i = 0; i < nodes_.size(); ++i)
            if (!nodes_[i].free && match(nodes_[i].value)) return static_cast<int32_t>(i);
        return -1;
    }

    int32_t InsertAfter(int32_t sibling, const T& value) {
        const int32_t n = Append(value, (*this)[sibling].parent);
        Node& s = (*this)[sibling];
        Node& node = (*this)[n];
        node.previous = sibling;
        node.next = s.next;
        if (s.next >= 0) {
            (*this)[s.next].previous = n;
        } else {
            (*this)[node.parent].lastChild = n;
        }
        s.next = n;
        return n;
    }

    int32_t InsertBefore(int32_t sibling, const T& value) {
        const int32_t n = Append(value, (*this)[sibling].parent);
        Node& s = (*this)[sibling];
        Node& node = (*this)[n];
        node.next = sibling;
        node.previous = s.previous;
        if (s.previous >= 0) {
            (*this)[s.previous].next = n;
        } else {
            (*this)[node.parent].firstChild = n;
        }
        s.previous = n;
        return n;
    }

    int32_t InsertLast(int32_t parent, const T& value) {
        const int32_t last = (*this)[parent].lastChild;
        if (last >= 0) return InsertAfter(last, value);
        const int32_t n = Append(value, parent);
        (*this)[parent].firstChild = (*this)[parent].lastChild = n;
        return n;
    }

    int32_t InsertFirst(int32_t parent, const T& value) {
        const int32_t first = (*this)[parent].firstChild;
        if (first >= 0) return InsertBefore(first, value);
        const int32_t n = Append(value, parent);
        (*this)[parent].firstChild = (*this)[parent].lastChild = n;
        return n;
    }

    // Frees the node's subtree (breadth first) and unlinks the node. The freed nodes keep their
    // own links, so a walk standing on one can still step to where its siblings were.
    void Remove(int32_t index) {
        std::vector<int32_t> queue{index};
        for (size_t i = 0; i < queue.size(); ++i) {
            (*this)[queue[i]].free = 1;
            for (int32_t c = (*this)[queue[i]].firstChild; c >= 0; c = (*this)[c].next) queue.push_back(c);
        }
        Node& node = (*this)[index];
        Node& parent = (*this)[node.parent];
        if (node.previous < 0) {
            parent.firstChild = node.next;
        } else {
            (*this)[node.previous].next = node.next;
        }
        if (node.next < 0) {
            parent.lastChild = node.previous;
        } else {
            (*this)[node.next].previous = node.previous;
        }
    }

    // Exchanges the node with its parent's last child; the siblings between keep their places.
    void Raise(int32_t n) {
        const int32_t p = (*this)[n].parent;
        const int32_t l = (*this)[p].lastChild;
        if (l == n || l < 0) return;
        const int32_t np = (*this)[n].previous;
        const int32_t nn = (*this)[n].next;
        const int32_t lp = (*this)[l].previous;
        if (np >= 0) {
            (*this)[np].next = l;
        } else {
            (*this)[p].firstChild = l;
        }
        (*this)[p].lastChild = n;
        (*this)[l].previous = np;
        (*this)[n].next = -1;
        if (nn == l) {
            (*this)[l].next = n;
            (*this)[n].previous = l;
        } else {
            (*this)[nn].previous = l;
            (*this)[lp].next = n;
            (*this)[l].next = nn;
            (*this)[n].previous = lp;
        }
    }

    // Renumbers the live nodes breadth first from the root; free nodes disappear.
    void Compact() {
        std::vector<int32_t> newIndex(nodes_.size(), -1);
        std::vector<int32_t> order{0};
        newIndex[0] = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            for (int32_t c = nodes_[static_cast<size_t>(order[i])].firstChild; c >= 0;
                 c = nodes_[static_cast<size_t>(c)].next) {
                newIndex[static_cast<size_t>(c)] = static_cast<int32_t>(order.size());
                order.push_back(c);
            }
        }
        auto map = [&](int32_t i) { return i < 0 ? -1 : newIndex[static_cast<size_t>(i)]; };
        std::vector<Node> compacted;
        compacted.reserve(order.size());
        for (int32_t old : order) {
            Node node = nodes_[static_cast<size_t>(old)];
            node.parent = map(node.parent);
            node.firstChild = map(node.firstChild);
            node.lastChild = map(node.lastChild);
            node.previous = map(node.previous);
            node.next = map(node.next);
            compacted.push_back(node);
        }
        nodes_.swap(compacted);
    }

private:
    int32_t Append(const T& value, int32_t parent) {
        const int32_t n = Size();
        nodes_.push_back(Node{0, parent, -1, -1, -1, -1, value});
        return n;
    }

    std::vector<Node> nodes_;
};
