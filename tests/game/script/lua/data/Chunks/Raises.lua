error("raised by the chunk")
